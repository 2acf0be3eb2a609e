// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp in a window on a JACK server, playing a tone on deck 2: a USB card (the sink) plugged in brings the audio
// devices sheet by itself, a click on its first pair in the master section
// (found through the text-run log) sends the tone there, and the card pulled
// out takes the sheet away.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MixloTestPaths.h"
#include "platform/runtime/PropertyList.h"
#include "tests/support/DeckTone.h"
#include "tests/support/JackPhysicalSink.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"
#include "tests/support/Xvfb.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

struct ShownRun {
    std::string text;
    double x, y, width, height;  // window pixels
};

// The runs of the last frame the log holds, from top to bottom.
std::vector<ShownRun> lastFrame(const fs::path& log) {
    std::ifstream in(log);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty() && line.back() == '}') last = line;
    std::vector<ShownRun> runs;
    if (last.empty()) return runs;
    const nlohmann::json frame = nlohmann::json::parse(last, nullptr, false);
    if (frame.is_discarded()) return runs;
    for (const auto& r : frame["runs"]) {
        const auto& b = r["box"];
        runs.push_back({r["text"].get<std::string>(), b[0].get<double>(), b[1].get<double>(), b[2].get<double>(),
                        b[3].get<double>()});
    }
    std::stable_sort(runs.begin(), runs.end(), [](const ShownRun& a, const ShownRun& b) { return a.y < b.y; });
    return runs;
}

const ShownRun* runNamed(const std::vector<ShownRun>& runs, const std::string& text) {
    for (const ShownRun& run : runs)
        if (run.text == text) return &run;
    return nullptr;
}

// The master section's row of `detail` on the port `port`: the port's run
// followed by that detail, below the master header and above the monitor's.
std::optional<ShownRun> masterRow(const std::vector<ShownRun>& runs, const std::string& port,
                                  const std::string& detail) {
    const ShownRun* master = runNamed(runs, "Master Output");
    const ShownRun* monitor = runNamed(runs, "Monitor Output (Pre-Listen)");
    if (!master || !monitor) return std::nullopt;
    for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
        if (runs[i].y > master->y && runs[i].y < monitor->y && runs[i].text == port && runs[i + 1].text == detail)
            return runs[i];
    }
    return std::nullopt;
}

double decibels(double ratio) { return 20.0 * std::log10(ratio); }

TEST(AudioDevicesPanelInTheApp, TheSheetComesWithTheCardAndAClickRoutesTheTone) {
    if (!insideXvfb()) return;
    TempFolder folder;
    const fs::path home = fs::path(folder.path()) / "home";
    // Auto gain would level the deck some time after its analysis; the tone stays at the level it was made at.
    fs::create_directories(home / "config");
    ASSERT_TRUE(PropertyList::writeFile(Value(Dictionary{{"MXAutoGainEnabled", Value(false)}}),
                                        (home / "config/defaults.plist").string(), PropertyList::Format::XML));
    const std::string tone = (fs::path(folder.path()) / "tone.wav").string();
    ASSERT_TRUE(writeSineFile(tone, {}, 1000.0, 60.0, 0.5f));

    JackTestServer server("mixlo-panel-app-" + std::to_string(::getpid()), {.playbackPorts = 2});
    ASSERT_TRUE(server.start()) << "jackd did not start";
    const fs::path runsLog = fs::path(folder.path()) / "runs.jsonl";
    const std::string suppressions = folder / "lsan.supp";
    // SDL's session-bus library and fontconfig keep their globals to the end.
    std::ofstream(suppressions) << "leak:libdbus-1.so\nleak:libfontconfig.so\n";
    const auto env = environmentWith({{"MIXLO_HOME", home.string()},
                                      {"MIXLO_AUDIO_DEVICE", ""},
                                      {"MIXLO_TEXT_RUN_LOG", runsLog.string()},
                                      {"LSAN_OPTIONS", "suppressions=" + suppressions}});
    const std::string out = folder / "app.out";
    ChildGuard app(spawnProcess({MIXLO_APP_PATH, "--scale", "1", tone}, {out, "", false}, env));
    ASSERT_GT(app.pid(), 0);
    const std::string window = findWindowNamed("Mixlo", kProgramStartSeconds);
    ASSERT_FALSE(window.empty()) << readTextFile(out);
    // On the server's two ports alone the engine's client has two outputs.
    ASSERT_TRUE(waitFor([&] { return server.ports().find("mixlo:out_2") != std::string::npos; }, 10.0, 0.1))
        << readTextFile(out);

    JackPhysicalSink usb;
    ASSERT_TRUE(usb.start("usb", 4));
    // The row where the sheet has come to rest: at the same place in two looks 0.1 s apart.
    std::optional<ShownRun> row, before;
    ASSERT_TRUE(waitFor(
        [&] {
            before = std::exchange(row, masterRow(lastFrame(runsLog), "usb", "ch 1-2"));
            return row && before && row->y == before->y;
        },
        10.0, 0.1))
        << "no sheet with the card's pairs:\n"
        << readTextFile(out);

    const std::vector<ShownRun> sheet = lastFrame(runsLog);
    EXPECT_TRUE(runNamed(sheet, "Audio Device Setup")) << "the sheet's title";
    EXPECT_TRUE(runNamed(sheet, "Done"));
    EXPECT_EQ(std::count_if(sheet.begin(), sheet.end(), [](const ShownRun& r) { return r.text == "Master Output"; }), 1)
        << "one sheet";
    const int x = int(row->x + row->width / 2), y = int(row->y + row->height / 2);
    commandOutput("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
                  " click 1");
    EXPECT_TRUE(waitFor([&] { return server.connections("mixlo:out_1") == Names{"usb:playback_1"}; }, 5.0, 0.1))
        << server.ports("-c");
    EXPECT_EQ(server.connections("mixlo:out_2"), Names{"usb:playback_2"}) << server.ports("-c");
    EXPECT_TRUE(waitFor([&] { return server.connections("mixlo:out_3") == Names{"system:playback_1"}; }, 5.0, 0.1))
        << server.ports("-c");
    EXPECT_EQ(server.connections("mixlo:out_4"), Names{"system:playback_2"});

    // Once the deck plays (the file loads meanwhile), the card's first pair
    // carries the tone at unity gain (the crossfader in the middle leaves
    // both sides whole) and its second pair nothing.
    // A steady level: two looks a second apart within 0.1 dB.
    std::vector<double> rms, earlier;
    EXPECT_TRUE(waitFor(
        [&] {
            earlier = std::exchange(rms, usb.rms());
            return rms.size() == 4 && earlier.size() == 4 && rms[0] > 0.01 &&
                   std::abs(decibels(rms[0] / earlier[0])) < 0.1;
        },
        20.0, 1.0))
        << testing::PrintToString(earlier) << testing::PrintToString(rms);
    ASSERT_EQ(rms.size(), 4u);
    const double expected = kDeckToneRms;
    EXPECT_NEAR(decibels(rms[0] / expected), 0.0, 1.0) << rms[0];
    EXPECT_NEAR(decibels(rms[1] / expected), 0.0, 1.0) << rms[1];
    EXPECT_LT(rms[2], 1e-6);
    EXPECT_LT(rms[3], 1e-6);
    if (HasFailure()) std::cerr << readTextFile(out);

    // Pulled out: multi-route audio ends and the sheet goes.
    usb.stop(SIGKILL);
    EXPECT_TRUE(waitFor([&] { return !runNamed(lastFrame(runsLog), "Master Output"); }, 5.0, 0.1));
    // Past the end of its slide out, then stopped: the program ends cleanly with nothing left over.
    usleep(1000 * 1000);

    const int status = app.stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << readTextFile(out);
}

}  // namespace
}  // namespace mixlo::test
