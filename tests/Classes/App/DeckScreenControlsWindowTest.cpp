// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp on a display of the test's own with a song on each deck: every
// control of the deck screen and of the waveform view shows its art or title
// where it sits, and a click (or a hold) on it does its job: the screen it
// opens shows its text, or the control itself changes (lit, moved).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioTypes.h"
#include "tests/support/AppWindow.h"

namespace {

using mixlo::test::AppWindow;
using mixlo::test::XwdImage;

struct Box {
    int x, y, width, height;
    double midX() const { return x + width / 2.0; }
    double midY() const { return y + height / 2.0; }
};

int lightness(const std::array<int, 3>& c) { return std::max({c[0], c[1], c[2]}); }

// Art or a title shows as pixels that stand out from the box's most common
// lightness: an empty image over the backdrop leaves next to none.
double inkShare(const XwdImage& image, Box box) {
    std::map<int, int> counts;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x) ++counts[lightness(image.rgb(x, y)) / 8];
    const int ground =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first * 8;
    int ink = 0;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x) ink += std::abs(lightness(image.rgb(x, y)) - ground) > 60;
    return double(ink) / (box.width * box.height);
}

// The share of the box's pixels that differ clearly between two captures.
double changedShare(const XwdImage& before, const XwdImage& after, Box box) {
    int changed = 0;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x) {
            const auto a = before.rgb(x, y), b = after.rgb(x, y);
            changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 90;
        }
    return double(changed) / (box.width * box.height);
}

enum class Gesture { Click, Hold, Drag };
enum class Undo { None, Again, Dismiss, CentreCrossfader, PlayDeck1, PlayDeck1Waveform };

struct Control {
    const char* name;
    Box box;  // window points at 1024x768
    Gesture gesture;
    const char* opens;  // a text the control's screen shows, or null: the control itself changes
    Undo undo;
    double clickX = -1, clickY = -1;  // where to click (or to drag from) when not in the box's middle
    double dragToX = -1;
};

// Deck 1's views start at (0, 60) in the window.
constexpr Box kPlay1{170, 640, 40, 30}, kWavePlay1{354, 648, 40, 30};

void undo(const AppWindow& app, const Control& c) {
    switch (c.undo) {
    case Undo::None:
        break;
    case Undo::Again:
        app.click(c.box.midX(), c.box.midY());
        break;
    case Undo::Dismiss:
        app.click(512, 692);  // between the decks, below every popover: it closes
        break;
    case Undo::CentreCrossfader:
        app.key("Down");
        break;
    case Undo::PlayDeck1:
        app.click(kPlay1.midX(), kPlay1.midY());
        break;
    case Undo::PlayDeck1Waveform:
        app.click(kWavePlay1.midX(), kWavePlay1.midY());
        break;
    }
    mixlo::test::waitFor([] { return false; }, 1.5);  // past the closing slide or fade
}

void tryEach(const AppWindow& app, const char* screen, const std::vector<Control>& controls) {
    for (const Control& c : controls) {
        SCOPED_TRACE(std::string(screen) + ": " + c.name);
        // A control that fades back after the previous row's screen closed shows within a moment.
        XwdImage before = app.capture();
        mixlo::test::waitFor(
            [&] {
                before = app.capture();
                return inkShare(before, c.box) > 0.02;
            },
            5.0, 0.2);
        EXPECT_GT(inkShare(before, c.box), 0.02) << c.name << " shows no art or title";
        const double x = c.clickX >= 0 ? c.clickX : c.box.midX(), y = c.clickY >= 0 ? c.clickY : c.box.midY();
        if (c.gesture == Gesture::Hold) app.press(x, y);
        if (c.gesture == Gesture::Click) app.click(x, y);
        if (c.gesture == Gesture::Drag) app.drag(x, y, c.dragToX);
        if (c.opens) {
            EXPECT_TRUE(app.waitForRun(c.opens, 15.0))
                << c.name << " did not open " << c.opens << ": " << app.runTexts();
        } else {
            EXPECT_TRUE(
                mixlo::test::waitFor([&] { return changedShare(before, app.capture(), c.box) > 0.05; }, 10.0, 0.2))
                << c.name << " did not change where it sits";
        }
        if (c.gesture == Gesture::Hold) app.release();
        undo(app, c);
    }
}

TEST(DeckScreenControlsWindow, EveryControlShowsItsArtAndDoesItsJob) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    ASSERT_TRUE(mixlo::test::markSourcePickerSeen(folder));
    const std::string rate = std::to_string(int(mixlo::kSessionSampleRate));
    std::vector<std::string> songs;
    for (const auto& [name, hertz] : {std::pair{"one.wav", 220}, std::pair{"two.wav", 330}}) {
        songs.push_back(folder / name);
        mixlo::test::commandOutput("ffmpeg -loglevel error -y -f lavfi -i 'aevalsrc=0.5*sin(2*PI*" +
                                   std::to_string(hertz) + "*t):s=" + rate + ":d=120' '" + songs.back() + "'");
    }
    AppWindow app(folder);
    ASSERT_TRUE(app.start(songs)) << app.output();
    ASSERT_TRUE(app.waitForRun("TEMPO", 30.0)) << app.output();

    // The deck screen, deck 1 playing.
    tryEach(app, "deck screen",
            {
                {"info", {8, 16, 44, 44}, Gesture::Click, "mixlo Accessories", Undo::Dismiss},
                {"settings", {964, 16, 44, 44}, Gesture::Click, "Mixing", Undo::Dismiss},
                {"automix", {58, 18, 84, 28}, Gesture::Click, "Automix Queue", Undo::Dismiss},
                {"history", {580, 18, 80, 28}, Gesture::Click, "Rename", Undo::Dismiss},
                {"record", {882, 18, 72, 28}, Gesture::Click, "Start New Audio Recording", Undo::Dismiss},
                {"tempo readout", {150, 18, 120, 24}, Gesture::Click, "½ BPM", Undo::Dismiss},
                {"key readout", {278, 18, 80, 24}, Gesture::Click, "KEY", Undo::Dismiss},
                {"library", {156, 320, 42, 42}, Gesture::Click, "Songs", Undo::Dismiss},
                {"tools", {78, 640, 40, 30}, Gesture::Click, "LOOP", Undo::Again},
                {"key lock", {30, 272, 40, 30}, Gesture::Click, nullptr, Undo::Again},
                {"play", kPlay1, Gesture::Click, nullptr, Undo::Again},
                {"cue", {126, 640, 40, 30}, Gesture::Hold, nullptr, Undo::PlayDeck1},
                {"sampler", {452, 18, 120, 28}, Gesture::Click, "PRESETS", Undo::Again},
                {"crossfader", {362, 704, 300, 40}, Gesture::Drag, nullptr, Undo::CentreCrossfader, 512, 724, 400},
                {"waveform view", {364, 14, 80, 32}, Gesture::Click, "SLICE", Undo::None},
            });

    // The waveform view of deck 1.
    tryEach(app, "waveform view",
            {
                {"load", {404, 66, 48, 30}, Gesture::Click, "Songs", Undo::Dismiss},
                {"tools", {460, 66, 40, 30}, Gesture::Click, "LOOP", Undo::Again},
                {"key lock", {10, 396, 40, 30}, Gesture::Click, nullptr, Undo::Again},
                {"play", kWavePlay1, Gesture::Click, nullptr, Undo::Again},
                {"cue", {310, 648, 40, 30}, Gesture::Hold, nullptr, Undo::PlayDeck1Waveform},
                {"grid", {112, 648, 90, 30}, Gesture::Click, "SET DOWNBEAT", Undo::Dismiss},
                {"slip", {208, 648, 90, 30}, Gesture::Click, "DECK SLIP", Undo::Dismiss},
                {"detail mode", {16, 648, 90, 30}, Gesture::Click, nullptr, Undo::Again},
            });
    EXPECT_TRUE(app.stop()) << app.output();
}

}  // namespace
