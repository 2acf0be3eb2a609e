// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp on a display of the test's own, playing a 60 s file: a click in
// the middle of its deck's strip moves the strip's marker (and the deck) to
// half the track, and a click on WAVE slides the records away for the large
// waveforms, whose red marker stands in the middle; SIGTERM exits cleanly.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "tests/support/AppWindow.h"
#include "tests/support/TestAudioFile.h"

namespace {

using mixlo::test::AppWindow;

// The strips sit at (60, 46) and (564, 46), 400 x 26 points, in the window;
// the large waveforms at (56, 104) and (568, 104), 448 x 572.
constexpr int kStripX[] = {60, 564};
constexpr int kStripY = 46 + 13, kStripWidth = 400;
constexpr int kLargeX[] = {56, 568};
constexpr int kLargeY = 104, kLargeWidth = 448;

// The overview marker's column in a strip: the mean of its pure red pixels.
std::optional<double> markerIn(const mixlo::test::XwdImage& image, int strip) {
    double sum = 0;
    int n = 0;
    for (int x = kStripX[strip]; x < kStripX[strip] + kStripWidth; ++x) {
        const auto c = image.rgb(x, kStripY);
        if (c[0] > 200 && c[1] < 30 && c[2] < 30) sum += x, ++n;
    }
    return n ? std::optional<double>(sum / n) : std::nullopt;
}

TEST(WaveformWindow, AClickOnTheStripSeeksAndTheToggleShowsTheLargeWaveforms) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    const std::string track = folder / "track.wav";
    ASSERT_TRUE(mixlo::test::writeSineFile(track, {}, 220.0, 60.0));
    AppWindow app(folder);
    ASSERT_TRUE(app.start({track})) << app.output();

    // The deck the file went to is the one whose strip shows a marker.
    int deck = -1;
    std::optional<double> before;
    ASSERT_TRUE(mixlo::test::waitFor(
        [&] {
            const auto image = app.capture();
            for (int d : {0, 1})
                if ((before = markerIn(image, d))) deck = d;
            return deck >= 0;
        },
        30.0))
        << app.output();
    EXPECT_LT(*before - kStripX[deck], kStripWidth / 4) << "near the start";

    // The deck plays on from half the track: 400 points per 60 s, so the
    // marker stands between the middle and where play has taken it since,
    // give or take the bar the analysis may have found (kept on the beat:
    // 30 points are 4.5 s).
    const auto clicked = std::chrono::steady_clock::now();
    app.click(kStripX[deck] + kStripWidth / 2, kStripY);
    const double middle = kStripX[deck] + kStripWidth / 2.0;
    EXPECT_TRUE(mixlo::test::waitFor(
        [&] {
            const auto marker = markerIn(app.capture(), deck);
            const double played =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - clicked).count() * kStripWidth / 60;
            return marker && *marker >= middle - 30 && *marker <= middle + played + 30;
        },
        10.0))
        << "the marker at half the track";

    auto wave = app.waitForRun("WAVE");
    ASSERT_TRUE(wave) << app.output();
    app.click(wave->midX(), wave->midY());
    const int centre = kLargeX[deck] + kLargeWidth / 2;
    EXPECT_TRUE(mixlo::test::waitFor(
        [&] {
            const auto image = app.capture();
            for (int x = centre - 3; x <= centre + 3; ++x) {
                const auto c = image.rgb(x, kLargeY + 40);
                if (std::abs(c[0] - 220) <= 12 && c[1] < 40 && c[2] < 40) return true;
            }
            return false;
        },
        10.0))
        << "the large waveform's marker in its middle";
    EXPECT_TRUE(app.stop()) << app.output();
}

}  // namespace
