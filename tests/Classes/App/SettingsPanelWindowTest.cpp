// SPDX-License-Identifier: GPL-3.0-or-later
// The settings panel in MixloApp's window, driven with the mouse and the wheel
// on a display of the test's own: what it stores survives a restart.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/PropertyList.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Xvfb.h"
#include "tests/support/XwdImage.h"

namespace {

using mixlo::test::commandOutput;

struct Run {
    std::string text;
    double x = 0, y = 0, width = 0, height = 0;  // window pixels
    double opacity = 1;
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
};

// MixloApp in a window with a private home, the null audio device and its text-run log.
class App {
public:
    explicit App(const TempFolder& folder) : folder_(folder) {}
    ~App() {
        if (pid_ > 0) mixlo::test::stopProcess(pid_, SIGKILL);
    }

    bool start() {
        const std::string suppressions = folder_ / "lsan.supp";
        // Fontconfig keeps its patterns until FcFini, which nothing may call while Pango holds its font map.
        std::ofstream(suppressions) << "leak:libdbus-1.so\nleak:libfontconfig.so\n";
        std::remove(log().c_str());
        const auto env = mixlo::test::environmentWith({{"MIXLO_HOME", folder_ / "home"},
                                                       {"MIXLO_AUDIO_DEVICE", "null"},
                                                       {"MIXLO_TEXT_RUN_LOG", log()},
                                                       {"LSAN_OPTIONS", "suppressions=" + suppressions}});
        pid_ = mixlo::test::spawnProcess({MIXLO_APP_PATH}, {folder_ / "out", "", false}, env);
        window_ = pid_ > 0 ? mixlo::test::findWindowNamed("Mixlo", 60.0) : "";
        // The deck screen shows no text: its first logged frame says it is drawn.
        return !window_.empty() &&
               mixlo::test::waitFor([&] { return readTextFile(log()).find("\"frame\"") != std::string::npos; }, 30.0);
    }
    // SIGTERM and a clean exit.
    bool stop() {
        ::kill(pid_, SIGTERM);
        std::optional<int> status = mixlo::test::waitForExit(pid_, 60.0);
        pid_ = -1;
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    }
    std::string output() const { return readTextFile(folder_ / "out"); }

    // The runs of the last frame logged.
    std::vector<Run> runs() const {
        std::ifstream in(log());
        std::string line, last;
        while (std::getline(in, line))
            if (!line.empty() && line.back() == '}') last = line;
        std::vector<Run> runs;
        if (last.empty()) return runs;
        const auto frame = nlohmann::json::parse(last, nullptr, false);
        if (frame.is_discarded()) return runs;
        for (const auto& r : frame["runs"])
            runs.push_back({r["text"], r["box"][0], r["box"][1], r["box"][2], r["box"][3], r["opacity"]});
        return runs;
    }
    // The first run showing `text` once a frame shows it fully (popovers fade in).
    // and it has stopped moving (pushed pages slide in).
    std::optional<Run> waitForRun(const std::string& text, double seconds = 20.0) const {
        std::optional<Run> found, previous;
        mixlo::test::waitFor(
            [&] {
                previous = found;
                found.reset();
                for (const Run& run : runs())
                    if (run.text == text && run.opacity > 0.99) found = run;
                return found && previous && found->x == previous->x && found->y == previous->y;
            },
            seconds, 0.4);
        return found;
    }
    // Waits until the run showing `text` sits elsewhere than `y`.
    std::optional<Run> waitForMove(const std::string& text, double y) const {
        std::optional<Run> moved;
        mixlo::test::waitFor(
            [&] {
                for (const Run& run : runs())
                    if (run.text == text && std::abs(run.y - y) > 0.5) {
                        moved = run;
                        return true;
                    }
                return false;
            },
            10.0);
        return moved;
    }

    void click(double x, double y) const {
        commandOutput("xdotool mousemove --window " + window_ + " " + std::to_string(int(x)) + " " +
                      std::to_string(int(y)) + " click 1");
    }
    // Button 4 turns the wheel up, 5 down.
    void wheel(double x, double y, int button) const {
        commandOutput("xdotool mousemove --window " + window_ + " " + std::to_string(int(x)) + " " +
                      std::to_string(int(y)) + " click " + std::to_string(button));
    }
    void drag(double x, double y, double toX) const {
        const std::string w = " --window " + window_ + " ";
        commandOutput("xdotool mousemove" + w + std::to_string(int(x)) + " " + std::to_string(int(y)) + " mousedown 1");
        for (int step = 1; step <= 6; ++step)
            commandOutput("xdotool mousemove" + w + std::to_string(int(x + (toX - x) * step / 6)) + " " +
                          std::to_string(int(y)) + " sleep 0.05");
        commandOutput("xdotool mouseup 1");
    }
    mixlo::test::XwdImage capture() const {
        const std::string file = folder_ / "capture.xwd";
        commandOutput("xwd -silent -id " + window_ + " -out '" + file + "'");
        return mixlo::test::XwdImage::read(file);
    }

    // The stored preferences as another program reads them: to binary and back to XML.
    mixlo::Dictionary stored() const {
        const std::string file = folder_ / "home/config/defaults.plist";
        const std::string binary = folder_ / "check.bin", xml = folder_ / "check.xml";
        if (commandOutput("plistutil -i '" + file + "' -o '" + binary + "' -f bin && plistutil -i '" + binary +
                          "' -o '" + xml + "' -f xml && echo ok") != "ok\n")
            return {};
        std::ifstream in(xml);
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        return mixlo::PropertyList::fromData(mixlo::Data(s.begin(), s.end())).dictionaryValue();
    }

private:
    std::string log() const { return folder_ / "runs.jsonl"; }

    const TempFolder& folder_;
    pid_t pid_ = -1;
    std::string window_;
};

// The deck screen's settings button (tag 303) and a point of the backdrop's own field.
constexpr double kSettingsX = 986, kSettingsY = 38;
constexpr int kFieldX = 420, kFieldY = 130;
constexpr std::array<int, 3> kDefaultField{0x1e, 0x2a, 0x3c}, kGoldField{0x6b, 0x53, 0x20};
// A settings row's switch and slider sit at its right end (cells as wide as the 320-pt panel).
constexpr double kPanelWidth = 320, kSwitchFromRight = 15 + 51.0 / 2, kSliderWidth = 180, kThumb = 28;

bool near(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 9;
}

// Opens the panel and the "Decks" page; answers the rows of "Auto Play" and "Stop Time".
std::pair<std::optional<Run>, std::optional<Run>> openDecksPage(const App& app) {
    app.click(kSettingsX, kSettingsY);
    auto decks = app.waitForRun("Decks");
    if (!decks) return {};
    app.click(decks->midX(), decks->midY());
    return {app.waitForRun("Auto Play"), app.waitForRun("Stop Time")};
}

TEST(SettingsPanelWindow, PanelScrollsPagesStoreAndTheSkinRestylesAcrossRestarts) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    App app(folder);
    ASSERT_TRUE(app.start()) << app.output();
    EXPECT_TRUE(near(app.capture().rgb(kFieldX, kFieldY), kDefaultField));

    // The button opens the panel in the popover, over the deck screen.
    const auto before = app.capture();
    app.click(kSettingsX, kSettingsY);
    auto split = app.waitForRun("Split Output");
    ASSERT_TRUE(split) << app.output();
    const auto shown = app.capture();
    const int probeX = int(split->x + split->width + 20), probeY = int(split->midY());
    EXPECT_EQ(shown.rgb(probeX, probeY), (std::array<int, 3>{255, 255, 255}));
    EXPECT_NE(before.rgb(probeX, probeY), shown.rgb(probeX, probeY));

    // Each wheel click moves the rows 40 points.
    app.wheel(split->midX(), split->midY(), 5);
    auto scrolled = app.waitForMove("Split Output", split->y);
    ASSERT_TRUE(scrolled);
    EXPECT_NEAR(scrolled->y, split->y - 40, 0.5);
    app.wheel(split->midX(), split->midY(), 4);
    auto back = app.waitForMove("Split Output", scrolled->y);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->y, split->y, 0.5);

    // A page: flip "Auto Play" and drag the stop time's thumb to the right.
    auto decks = app.waitForRun("Decks");
    ASSERT_TRUE(decks);
    app.click(decks->midX(), decks->midY());
    auto autoPlay = app.waitForRun("Auto Play");
    auto stopTime = app.waitForRun("Stop Time");
    ASSERT_TRUE(autoPlay && stopTime);
    const double cellRight = autoPlay->x - 15 + kPanelWidth;
    app.click(cellRight - kSwitchFromRight, autoPlay->midY());
    const double trackX = cellRight - 15 - kSliderWidth;
    const double thumb = trackX + kThumb / 2 + 0.6 / 3.0 * (kSliderWidth - kThumb);
    app.drag(thumb, stopTime->midY(), thumb + 76);
    ASSERT_TRUE(mixlo::test::waitFor(
        [&] {
            const auto d = app.stored();
            return d.get("MXAutoPlay") == mixlo::Value(false) && d.get("MXTurntableStopDelay").isNumber();
        },
        10.0))
        << app.output() << "auto play at " << autoPlay->x << "," << autoPlay->y << "; stored "
        << mixlo::Value(app.stored()).description();
    ASSERT_TRUE(app.stop()) << app.output();
    const auto stored = app.stored();
    EXPECT_EQ(stored.get("MXAutoPlay"), mixlo::Value(false));
    // Dragged right by half the thumb's travel: half the 0-3 s range longer.
    const double stopDelay = stored.get("MXTurntableStopDelay").doubleValue();
    EXPECT_NEAR(stopDelay, 0.6 + 1.5, 0.05);

    // After a restart the page shows both: the switch off, the thumb where it was left.
    ASSERT_TRUE(app.start()) << app.output();
    auto [autoPlayAgain, stopTimeAgain] = openDecksPage(app);
    ASSERT_TRUE(autoPlayAgain && stopTimeAgain);
    const auto page = app.capture();
    const double right = autoPlayAgain->x - 15 + kPanelWidth;
    // The switch's left end shows the knob's white, not the green of "on".
    EXPECT_EQ(page.rgb(int(right - 51 - 15 + 8), int(autoPlayAgain->midY())), (std::array<int, 3>{255, 255, 255}));
    // The track is the tint's blue up to the thumb, grey beyond it.
    const double movedThumb = right - 15 - kSliderWidth + kThumb / 2 + stopDelay / 3.0 * (kSliderWidth - kThumb);
    auto blueTrackAt = [&](double x) {
        for (int y = int(stopTimeAgain->midY()) - 3; y <= int(stopTimeAgain->midY()) + 3; ++y) {
            const auto p = page.rgb(int(x), y);
            if (p[2] > p[0] + 80) return true;
        }
        return false;
    };
    EXPECT_TRUE(blueTrackAt(movedThumb - kThumb / 2 - 6));
    EXPECT_FALSE(blueTrackAt(movedThumb + kThumb / 2 + 6));

    // Gold from the skin row restyles the deck screen and is still there after a restart.
    ASSERT_TRUE(app.stop()) << app.output();
    ASSERT_TRUE(app.start()) << app.output();
    app.click(kSettingsX, kSettingsY);
    auto skin = app.waitForRun("Skin");
    ASSERT_TRUE(skin);
    app.click(skin->midX(), skin->midY());
    auto gold = app.waitForRun("Gold");
    ASSERT_TRUE(gold);
    app.click(gold->midX(), gold->midY());
    EXPECT_TRUE(mixlo::test::waitFor([&] { return near(app.capture().rgb(kFieldX, kFieldY), kGoldField); }, 10.0));
    ASSERT_TRUE(app.stop()) << app.output();
    EXPECT_EQ(app.stored().get("MXTTheme"), mixlo::Value(std::string("Gold")));
    ASSERT_TRUE(app.start()) << app.output();
    EXPECT_TRUE(near(app.capture().rgb(kFieldX, kFieldY), kGoldField));
    EXPECT_TRUE(app.stop()) << app.output();
}

}  // namespace
