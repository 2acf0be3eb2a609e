// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp on a display of the test's own, playing a minute of bursts of a
// high tone: between two captures the loaded deck's strip marker moves by
// its width times the time passed over the track's length, and the large
// waveforms that WAVE brings scroll their picture at 120 pixels a second.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>

#include "platform/audio/AudioTypes.h"
#include "tests/support/AppWindow.h"

namespace {

using mixlo::test::AppWindow;
using Clock = std::chrono::steady_clock;

// Deck 2's strip (where the file lands) and its large waveform, in window points.
constexpr int kStripX = 564, kStripY = 46, kStripWidth = 400, kStripHeight = 26;
constexpr int kWaveX = 568, kWaveY = 104, kWaveWidth = 448, kWaveHeight = 534;
constexpr double kSongSeconds = 60, kPixelsPerSecond = 120;
// A capture shows the last frame presented, which may be a few refreshes old.
constexpr double kFrameLag = 0.1;

double now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

struct Capture {
    mixlo::test::XwdImage image;
    double from = 0, to = 0;
};

Capture captureOf(const AppWindow& app) {
    const double from = now();
    mixlo::test::XwdImage image = app.capture();
    return {std::move(image), from, now()};
}

// The strip's red marker: the middle of the red columns of the first row
// where only the marker is red (it reaches a little above and below the
// waveform's body, whose colours may be red too).
std::optional<double> markerX(const mixlo::test::XwdImage& image) {
    for (int y = kStripY; y < kStripY + kStripHeight; ++y) {
        double sum = 0;
        int n = 0;
        for (int x = kStripX; x < kStripX + kStripWidth; ++x) {
            const auto c = image.rgb(x, y);
            if (c[0] > 180 && c[1] < 80 && c[2] < 80) sum += x, ++n;
        }
        if (n > 0 && n <= 6) return sum / n;
    }
    return std::nullopt;
}

// How far the large waveform's picture moved left from `a` to `b`: the shift
// that makes the two agree best over its middle rows, leaving out the fixed
// centre marker.
int scrolled(const mixlo::test::XwdImage& a, const mixlo::test::XwdImage& b) {
    int best = -1;
    double bestScore = 1e18;
    const int centre = kWaveX + kWaveWidth / 2;
    for (int s = 0; s <= 240; ++s) {
        double score = 0;
        int n = 0;
        for (int y = kWaveY + kWaveHeight / 4; y < kWaveY + 3 * kWaveHeight / 4; y += 7)
            for (int x = kWaveX; x + s < kWaveX + kWaveWidth; ++x) {
                if (std::abs(x - centre) < 8 || std::abs(x + s - centre) < 8) continue;
                const auto p = b.rgb(x, y), q = a.rgb(x + s, y);
                score += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
                ++n;
            }
        if (n > 0 && score / n < bestScore) bestScore = score / n, best = s;
    }
    return best;
}

TEST(WaveformRatesWindow, TheStripMarkerAndTheLargeWaveformMoveAtTheirRates) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    const std::string track = folder / "bursts.wav";
    mixlo::test::commandOutput(
        "ffmpeg -loglevel error -y -f lavfi -i "
        "'aevalsrc=0.8*sin(2*PI*6000*t)*gt(sin(2*PI*1.3*t)+sin(2*PI*0.37*t)+sin(2*PI*2.9*t)"
        "\\,0.6):s=" +
        std::to_string(int(mixlo::kSessionSampleRate)) + ":d=60' '" + track + "'");
    AppWindow app(folder);
    ASSERT_TRUE(app.start({track})) << app.output();

    // Loaded, analysed and playing: the marker is seen moving.
    std::optional<double> previous;
    ASSERT_TRUE(mixlo::test::waitFor(
        [&] {
            const auto x = markerX(app.capture());
            const bool moved = x && previous && *x > *previous + 0.5;
            previous = x;
            return moved;
        },
        30.0, 0.5))
        << app.output();

    // Two captures about 3 s apart: w·Δt/duration (± 2 px).
    const Capture a = captureOf(app);
    mixlo::test::waitFor([] { return false; }, 3.0);
    const Capture b = captureOf(app);
    const auto xa = markerX(a.image), xb = markerX(b.image);
    ASSERT_TRUE(xa && xb);
    const double shortest = b.from - a.to - kFrameLag, longest = b.to - a.from + kFrameLag;
    EXPECT_GE(*xb - *xa, kStripWidth * shortest / kSongSeconds - 2) << shortest << " ... " << longest << " s";
    EXPECT_LE(*xb - *xa, kStripWidth * longest / kSongSeconds + 2) << shortest << " ... " << longest << " s";

    auto wave = app.waitForRun("WAVE");
    ASSERT_TRUE(wave) << app.output();
    app.click(wave->midX(), wave->midY());
    mixlo::test::waitFor([] { return false; }, 1.5);  // past the 0.4 s slide
    const Capture c = captureOf(app);
    mixlo::test::waitFor([] { return false; }, 0.6);
    const Capture d = captureOf(app);
    const double from = d.from - c.to - kFrameLag, to = d.to - c.from + kFrameLag;
    const int shift = scrolled(c.image, d.image);
    EXPECT_GE(shift, kPixelsPerSecond * from * 0.9) << from << " ... " << to << " s";
    EXPECT_LE(shift, kPixelsPerSecond * to * 1.1) << from << " ... " << to << " s";
    EXPECT_TRUE(app.stop()) << app.output();
}

}  // namespace
