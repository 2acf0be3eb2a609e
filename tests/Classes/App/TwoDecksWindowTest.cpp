// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp on a display of the test's own with a bass-heavy song on deck 1
// and a treble-heavy one on deck 2, which tell the decks apart by their
// strips' colours: both strips show their deck's colours; a hold on deck 1's
// record zooms its strip into the detail until 1.6 s after the release; a
// tall window shows the deck the crossfader left audible, and the arrow keys'
// automatic crossfades slide the one-deck screen between the decks.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>

#include "platform/audio/AudioTypes.h"
#include "tests/support/AppWindow.h"

namespace {

using mixlo::test::AppWindow;
using mixlo::test::XwdImage;
using Clock = std::chrono::system_clock;  // as the captures' times

struct Box {
    int x, y, width, height;
};
// In window points at 1024x768 and 768x1024 (the display's scale is 1).
constexpr Box kStrip1{60, 46, 400, 26}, kStrip2{564, 46, 400, 26};
constexpr Box kPortraitStrip{60, 80, 648, 24};
constexpr int kRecord1X = 256, kRecord1Y = 422;
// A capture shows the last frame presented, which may be a few refreshes old.
constexpr double kFrameLag = 0.1;

double now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

enum class Tint { None, Warm, Cool };

// The strip's colours: the bass song's overview is warm (red to orange), the
// treble song's cool (blue to violet). A tint counts when it covers a good
// part of the strip and the other one next to none of it.
Tint tintOf(const XwdImage& image, Box box) {
    int warm = 0, cool = 0;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x) {
            const auto c = image.rgb(x, y);
            if (c[0] > c[2] + 80) ++warm;
            if (c[2] > c[0] + 80) ++cool;
        }
    const int area = box.width * box.height;
    if (warm > area / 4 && cool < area / 50) return Tint::Warm;
    if (cool > area / 4 && warm < area / 50) return Tint::Cool;
    return Tint::None;
}

// The strip's red marker: the middle of the red columns of the first row
// where only the marker is red.
std::optional<double> markerX(const XwdImage& image, Box box) {
    for (int y = box.y; y < box.y + box.height; ++y) {
        double sum = 0;
        int n = 0;
        for (int x = box.x; x < box.x + box.width; ++x) {
            const auto c = image.rgb(x, y);
            if (c[0] > 180 && c[1] < 80 && c[2] < 80) sum += x, ++n;
        }
        if (n > 0 && n <= 6) return sum / n;
    }
    return std::nullopt;
}

// Zoomed, the strip's marker stands at its middle; the overview's stands at
// the play position, which the test keeps well left of the middle.
bool zoomed(const XwdImage& image) {
    const auto x = markerX(image, kStrip1);
    return x && std::abs(*x - (kStrip1.x + kStrip1.width / 2.0)) <= 3;
}

bool showsTint(const AppWindow& app, Box box, Tint tint, double seconds = 30.0) {
    return mixlo::test::waitFor([&] { return tintOf(app.capture(), box) == tint; }, seconds, 0.3);
}

TEST(TwoDecksWindow, EachDeckShowsItsSongAndTheScreensFollowTheHandAndTheCrossfader) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    // Three minutes each, so the play position stays left of the strip's middle
    // for the test's first minute and a half; the swell makes the envelope show.
    const std::string bass = folder / "bass.wav", treble = folder / "treble.wav";
    const std::string rate = std::to_string(int(mixlo::kSessionSampleRate));
    for (const auto& [file, hertz] : {std::pair{bass, 60}, std::pair{treble, 8000}})
        mixlo::test::commandOutput("ffmpeg -loglevel error -y -f lavfi -i 'aevalsrc=0.8*sin(2*PI*" +
                                   std::to_string(hertz) + "*t)*(0.6+0.4*sin(2*PI*0.5*t)):s=" + rate + ":d=180' '" +
                                   file + "'");
    AppWindow app(folder);
    ASSERT_TRUE(app.start({bass, treble})) << app.output();

    // Both loaded and analysed: each strip in its song's colours.
    EXPECT_TRUE(showsTint(app, kStrip1, Tint::Warm, 60.0)) << app.output();
    EXPECT_TRUE(showsTint(app, kStrip2, Tint::Cool, 60.0)) << app.output();

    // The button held on deck 1's record is a hand on it: the strip zooms.
    app.press(kRecord1X, kRecord1Y);
    EXPECT_TRUE(mixlo::test::waitFor([&] { return zoomed(app.capture()); }, 20.0, 0.1)) << app.output();
    const double releasing = now();
    app.release();
    const double released = now();
    // Zoomed on every frame until 1.0 s after the release, the overview back
    // on every frame drawn 1.6 s after it.
    int before = 0, after = 0;
    while (now() < released + 4.0) {
        double from = 0, to = 0;
        const XwdImage image = app.capture(from, to);
        if (to < releasing + 1.0) {
            EXPECT_TRUE(zoomed(image)) << to - releasing << " s after the release";
            ++before;
        } else if (from - kFrameLag > released + 1.6) {
            EXPECT_FALSE(zoomed(image)) << from - released << " s after the release";
            ++after;
        }
    }
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);

    // → leaves deck 2 audible alone: the tall window shows it; ← and → slide between the decks.
    app.key("Right");
    mixlo::test::waitFor([] { return false; }, 2.0);  // past the 1.5 s crossfade
    app.resize(768, 1024);
    EXPECT_TRUE(showsTint(app, kPortraitStrip, Tint::Cool)) << "deck 2 in portrait\n" << app.output();
    app.key("Left");
    EXPECT_TRUE(showsTint(app, kPortraitStrip, Tint::Warm)) << "slid to deck 1\n" << app.output();
    app.key("Right");
    EXPECT_TRUE(showsTint(app, kPortraitStrip, Tint::Cool)) << "slid to deck 2\n" << app.output();

    app.resize(1024, 768);
    EXPECT_TRUE(showsTint(app, kStrip1, Tint::Warm)) << "the landscape again";
    EXPECT_EQ(tintOf(app.capture(), kStrip2), Tint::Cool);
    EXPECT_TRUE(app.stop()) << app.output();
}

}  // namespace
