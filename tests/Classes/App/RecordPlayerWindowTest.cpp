// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp started with a file, on a display of its own: the track's record
// lands on the inactive deck (deck 2) with its cover, turns 200 degrees per
// second of the track, and a drag on it turns it with the pointer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "MixloTestPaths.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Xvfb.h"
#include "tests/support/XwdImage.h"

namespace {

using Rgb = std::array<int, 3>;
using Clock = std::chrono::steady_clock;

// Deck 2's record centre in the window: the deck container starts at y 60,
// deck 2's view at x 512 in it, its record player at (136, 36 + 214) and the
// landscape layout's record centre at (120, 112) in the record player.
constexpr double kCentreX = 512 + 136 + 120, kCentreY = 60 + 36 + 214 + 112;
// The cover's quarters: red top left, green top right, blue bottom left, yellow bottom right.
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};
constexpr double kDegreesPerSecond = 200;

double seconds(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

// The cover colour a pixel shows, when it is near enough one (the record's grooves darken it).
std::optional<Rgb> coverColour(Rgb c) {
    for (const Rgb& k : {kRed, kGreen, kBlue, kYellow}) {
        bool near = true;
        for (int i = 0; i < 3; ++i) near = near && (k[i] ? c[i] > 150 : c[i] < 110);
        if (near) return k;
    }
    return std::nullopt;
}

// A capture and the span of the xwd call that took it.
struct Capture {
    mixlo::test::XwdImage image;
    double from = 0, to = 0;
};

class RecordPlayerWindow : public testing::Test {
protected:
    void TearDown() override {
        if (pid_ > 0) mixlo::test::stopProcess(pid_, SIGKILL);
    }
    // A 30-s tone as an MP3 with the four-colour cover attached.
    std::string coveredMp3() {
        const std::string cover = folder_ / "cover.png", song = folder_ / "song.mp3";
        mixlo::test::commandOutput(
            "ffmpeg -loglevel error -y -f lavfi -i color=c=red:s=150x100:d=1 -f lavfi -i color=c=lime:s=150x100:d=1 "
            "-f lavfi -i color=c=blue:s=150x100:d=1 -f lavfi -i color=c=yellow:s=150x100:d=1 -filter_complex "
            "'[0][1]hstack[t];[2][3]hstack[b];[t][b]vstack' -frames:v 1 '" +
            cover + "' && ffmpeg -loglevel error -y -f lavfi -i sine=frequency=220:duration=30 -i '" + cover +
            "' -map 0 -map 1 -c:a libmp3lame -c:v png -id3v2_version 3 -metadata title=Name -metadata artist=Artist "
            "-disposition:v attached_pic '" +
            song + "'");
        return song;
    }
    bool start(const std::string& file) {
        const std::string suppressions = folder_ / "lsan.supp";
        std::ofstream(suppressions) << "leak:libdbus-1.so\nleak:libfontconfig.so\n";
        const auto env = mixlo::test::environmentWith({{"MIXLO_HOME", folder_ / "home"},
                                                       {"MIXLO_AUDIO_DEVICE", "null"},
                                                       {"MIXLO_TEXT_RUN_LOG", folder_ / "runs.jsonl"},
                                                       {"LSAN_OPTIONS", "suppressions=" + suppressions}});
        pid_ = mixlo::test::spawnProcess({MIXLO_APP_PATH, file}, {folder_ / "out", "", false}, env);
        window_ = pid_ > 0 ? mixlo::test::findWindowNamed("Mixlo", mixlo::test::kProgramStartSeconds) : "";
        return !window_.empty() &&
               mixlo::test::waitFor(
                   [&] { return readTextFile(folder_ / "runs.jsonl").find("\"frame\"") != std::string::npos; },
                   mixlo::test::kProgramStartSeconds);
    }
    Capture capture() const {
        const std::string file = folder_ / "capture.xwd";
        const double before = seconds(Clock::now());
        mixlo::test::commandOutput("xwd -silent -id " + window_ + " -out '" + file + "'");
        const double after = seconds(Clock::now());
        return {mixlo::test::XwdImage::read(file), before, after};
    }
    // The cover colours seen on the record, 45 points out, every 30 degrees.
    static int coverColoursOn(const mixlo::test::XwdImage& image) {
        std::vector<Rgb> seen;
        for (int k = 0; k < 12; ++k) {
            const double a = k * std::numbers::pi / 6;
            if (auto c = coverColour(image.rgb(int(kCentreX + 45 * std::cos(a)), int(kCentreY + 45 * std::sin(a)))))
                if (std::find(seen.begin(), seen.end(), *c) == seen.end()) seen.push_back(*c);
        }
        return int(seen.size());
    }
    // The screen angle (degrees, clockwise from +x) of the red quarter's middle.
    static std::optional<double> redAngle(const mixlo::test::XwdImage& image) {
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = int(kCentreY) - 80; y <= int(kCentreY) + 80; ++y)
            for (int x = int(kCentreX) - 80; x <= int(kCentreX) + 80; ++x) {
                const double dx = x + 0.5 - kCentreX, dy = y + 0.5 - kCentreY, r = std::hypot(dx, dy);
                if (r < 35 || r > 80 || coverColour(image.rgb(x, y)) != kRed) continue;
                sx += dx / r, sy += dy / r, ++n;
            }
        if (n < 50) return std::nullopt;
        return std::atan2(sy, sx) * 180 / std::numbers::pi;
    }
    static double wrapped(double degrees) {
        double d = std::fmod(degrees, 360.0);
        if (d > 180) d -= 360;
        if (d <= -180) d += 360;
        return d;
    }
    void pointer(const std::string& action, double degrees, double radius = 60) const {
        const double a = degrees * std::numbers::pi / 180;
        mixlo::test::commandOutput("xdotool mousemove --window " + window_ + " " +
                                   std::to_string(int(std::lround(kCentreX + radius * std::cos(a)))) + " " +
                                   std::to_string(int(std::lround(kCentreY + radius * std::sin(a)))) + " " + action);
    }

    TempFolder folder_;
    pid_t pid_ = -1;
    std::string window_;
};

TEST_F(RecordPlayerWindow, TheGivenFileLandsWithItsCoverTurnsWithTheTrackAndFollowsADrag) {
    if (!mixlo::test::insideXvfb()) return;
    const std::string song = coveredMp3();
    ASSERT_TRUE(start(song)) << readTextFile(folder_ / "out");

    // Landed: three cover colours or more around the record. How soon is not
    // judged here, where a loaded machine stretches it.
    const auto shown = Clock::now();
    Capture first;
    const bool landed = mixlo::test::waitFor(
        [&] {
            first = capture();
            return first.image.ok() && coverColoursOn(first.image) >= 3;
        },
        20.0, 0.1);
    EXPECT_TRUE(landed) << "after " << std::chrono::duration<double>(Clock::now() - shown).count() << " s\n"
                        << readTextFile(folder_ / "out");
    ASSERT_TRUE(landed);

    // The deck starts once the arm is down, which a loaded machine delays:
    // wait until the record is seen turning before timing it.
    std::optional<double> previous = redAngle(first.image);
    mixlo::test::waitFor(
        [&] {
            const auto now = redAngle(capture().image);
            const bool turning = now && previous && std::abs(wrapped(*now - *previous)) > 2;
            previous = now;
            return turning;
        },
        3.0, 0.1);

    // Turning with the track: two captures Δt apart, 200·Δt degrees (± 15),
    // where Δt is known to within the two xwd calls' spans.
    Capture a = capture();
    mixlo::test::waitFor([] { return false; }, 0.3);
    Capture b = capture();
    const auto angleA = redAngle(a.image), angleB = redAngle(b.image);
    ASSERT_TRUE(angleA && angleB);
    // A capture shows the last frame the program presented, which the
    // sanitised build may present a few refreshes late: 0.1 s either way.
    constexpr double kFrameLag = 0.1;
    const double shortest = b.from - a.to - kFrameLag, longest = b.to - a.from + kFrameLag;
    const double middle = kDegreesPerSecond * (shortest + longest) / 2;
    const double turned = middle + wrapped(*angleB - *angleA - middle);
    EXPECT_GE(turned, kDegreesPerSecond * shortest - 15) << "between " << shortest << " and " << longest << " s";
    EXPECT_LE(turned, kDegreesPerSecond * longest + 15) << "between " << shortest << " and " << longest << " s";

    // A drag: the hand stops the record where it lands; a quarter turn of the
    // pointer turns it a quarter turn with it, and it stays while held. A
    // capture can show a frame presented a while before (see kFrameLag), so
    // the record's angle is read once two captures in a row agree.
    const auto settledAngle = [&] {
        std::optional<double> last = redAngle(capture().image), agreed;
        mixlo::test::waitFor(
            [&] {
                const auto now = redAngle(capture().image);
                if (now && last && std::abs(wrapped(*now - *last)) < 1) agreed = now;
                last = now;
                return agreed.has_value();
            },
            10.0, 0.1);
        return agreed;
    };
    pointer("mousedown 1", 180);
    const auto held = settledAngle();
    for (int step = 1; step <= 9; ++step) pointer("sleep 0.02", 180 + 10 * step);
    const auto dragged = settledAngle();
    mixlo::test::waitFor([] { return false; }, 0.3);
    const auto still = redAngle(capture().image);
    mixlo::test::commandOutput("xdotool mouseup 1");
    ASSERT_TRUE(held && dragged && still);
    EXPECT_NEAR(wrapped(*dragged - *held), 90.0, 15.0);
    EXPECT_NEAR(wrapped(*still - *dragged), 0.0, 5.0) << "held where the pointer stopped";

    ::kill(pid_, SIGTERM);
    std::optional<int> stopped = mixlo::test::waitForExit(pid_, 60.0);
    pid_ = -1;
    ASSERT_TRUE(stopped && WIFEXITED(*stopped)) << readTextFile(folder_ / "out");
    EXPECT_EQ(WEXITSTATUS(*stopped), 0) << readTextFile(folder_ / "out");
}

}  // namespace
