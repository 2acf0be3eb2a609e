// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp on a display of the test's own with a song whose title hangs
// below its baseline: the deck screen's faults that a DJ saw, each probed
// where it showed: the title's descenders inside its label, the crossfader's
// rail, the sampler's EDIT clear of the centre meters, and neither a record
// outline nor a centre meter over the waveform view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/AppWindow.h"

namespace {

using mixlo::test::AppWindow;
using mixlo::test::LoggedRun;
using mixlo::test::XwdImage;

struct Box {
    double x, y, width, height;
    bool overlaps(const LoggedRun& r) const {
        return r.x < x + width && x < r.x + r.width && r.y < y + height && y < r.y + r.height;
    }
    bool holds(const LoggedRun& r) const {
        return r.x >= x && r.y >= y && r.x + r.width <= x + width && r.y + r.height <= y + height;
    }
};

int lightness(const std::array<int, 3>& c) { return std::max({c[0], c[1], c[2]}); }

// The share of the box's pixels that stand out from its most common lightness.
double inkShare(const XwdImage& image, Box box) {
    std::map<int, int> counts;
    for (int y = int(box.y); y < int(box.y + box.height); ++y)
        for (int x = int(box.x); x < int(box.x + box.width); ++x) ++counts[lightness(image.rgb(x, y)) / 8];
    const int ground =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first * 8;
    int ink = 0;
    for (int y = int(box.y); y < int(box.y + box.height); ++y)
        for (int x = int(box.x); x < int(box.x + box.width); ++x)
            ink += std::abs(lightness(image.rgb(x, y)) - ground) > 24;
    return double(ink) / (box.width * box.height);
}

// Window points at 1024x768; deck 1's views start at (0, 60).
constexpr Box kTitle1{12, 66, 432, 22}, kTitle2{524, 66, 432, 22};
constexpr Box kMeter1{482, 140, 20, 100}, kMeter2{522, 140, 20, 100};

TEST(DeckScreenDrawingWindow, TheFaultsADJSawAreGone) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    const std::string song = folder / "night.mp3";
    mixlo::test::commandOutput(
        "ffmpeg -loglevel error -y -f lavfi -i 'sine=frequency=220:duration=60' -metadata title='Night Drive' "
        "-metadata artist='Test Band' '" +
        song + "'");
    AppWindow app(folder);
    ASSERT_TRUE(app.start({song})) << app.output();

    // Where a text must stand, once its screen shows: inside a box, or clear of boxes.
    struct TextProbe {
        const char* name;
        std::function<void()> setUp;
        const char* text;
        std::function<bool(const LoggedRun&)> fits;
    } texts[] = {
        {"the deck title keeps its descenders inside its label", [] {}, "Test Band - Night Drive",
         [](const LoggedRun& r) { return kTitle1.holds(r) || kTitle2.holds(r); }},
        {"the sampler's EDIT stands clear of the centre meters", [&] { app.click(512, 32); }, "EDIT",
         [](const LoggedRun& r) { return !kMeter1.overlaps(r) && !kMeter2.overlaps(r); }},
    };
    for (const TextProbe& p : texts) {
        SCOPED_TRACE(p.name);
        p.setUp();
        auto run = app.waitForRun(p.text, 30.0);
        ASSERT_TRUE(run) << app.runTexts();
        EXPECT_TRUE(p.fits(*run)) << p.text << " at " << run->x << "," << run->y << " " << run->width << "x"
                                  << run->height;
    }
    app.click(512, 32);  // the sampler closes
    mixlo::test::waitFor([] { return false; }, 1.5);

    // How much of a box stands out from its ground: art that must show, and
    // backdrop or meters that must not. The waveform view's probes look at
    // deck 2's left column below its meter and at deck 1's waveform where the
    // centre meter of deck 1 stands on the deck screen.
    struct PixelProbe {
        const char* name;
        std::function<void()> setUp;
        Box box;
        double least, most;
    } pixels[] = {
        {"the crossfader has a rail and a scale beside its knob", [] {}, {372, 708, 40, 32}, 0.1, 1.0},
        {"the waveform view hides the record outlines of the backdrop",
         [&] {
             app.click(404, 30);
             app.waitForRun("SLICE");
         },
         {512, 545, 40, 40},
         0.0,
         0.02},
        {"no centre meter stands over deck 1's waveform", [] {}, {470, 150, 30, 80}, 0.0, 0.2},
    };
    for (const PixelProbe& p : pixels) {
        SCOPED_TRACE(p.name);
        p.setUp();
        const double share = inkShare(app.capture(), p.box);
        EXPECT_GE(share, p.least);
        EXPECT_LE(share, p.most);
    }
    EXPECT_TRUE(app.stop()) << app.output();
}

}  // namespace
