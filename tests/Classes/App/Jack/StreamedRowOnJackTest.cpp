// SPDX-License-Identifier: GPL-3.0-or-later
// MixloApp in a window of the test's display, signed in to the streaming
// service on loopback and playing through a private JACK server into a
// stand-in sound card: a click on the chart's row loads the streamed track
// onto a deck, and its tone is heard on the main pair.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "MixloTestPaths.h"
#include "tests/support/AppWindow.h"
#include "tests/support/JackPhysicalSink.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/streaming/LoopbackStreamingService.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

constexpr double kToneHz = 1000;

TEST(StreamedRowOnJack, AChartRowClickedInTheLibraryIsHeardOnTheMainPair) {
    if (!insideXvfb()) return;
    TempFolder folder;
    const fs::path home = fs::path(folder.path()) / "home";
    LoopbackStreamingService service(folder.path(), kToneHz);
    const std::map<std::string, std::string> environment{
        {"MIXLO_STREAMING_CONFIG", service.writeConfiguration(folder.path())},
        {"XDG_RUNTIME_DIR", folder.path()},
        {"DBUS_SESSION_BUS_ADDRESS", ""}};
    // A profile signed in before, whose library opens as a panel on the streaming source's lists.
    {
        std::map<std::string, std::string> changes = environment;
        changes["MIXLO_HOME"] = home;
        const std::string signIn = std::string(MIXLO_TEST_BINARY_DIR) + "/tests/support/streaming/streaming_sign_in";
        const pid_t signing = spawnProcess({signIn, "sign-in"}, {folder / "sign-in.txt", folder / "sign-in.err"},
                                           environmentWith(changes));
        const auto status = waitForExit(signing, 120);
        if (!status) stopProcess(signing, SIGKILL);
        ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << readTextFile(folder / "sign-in.err");
    }
    ASSERT_TRUE(storeDefaults(folder, {{"PVMediaLibraryDisplayMode", Value(std::int64_t(0))},
                                       {"PVMediaLibraryCurrentSource", Value(std::int64_t(2))},
                                       {"PVMediaLibraryHasUserSeenSourceSwitcher", Value(true)},
                                       {"spotifyMediaContentLayout", Value(std::int64_t(0))}}));

    // The stand-in card is the server's only playback device, there before the program starts: a second
    // device would bring the audio devices sheet over the screen.
    JackTestServer server("mixlo-stream-" + std::to_string(::getpid()),
                          {.playbackPorts = 0, .logPath = folder / "jackd.log"});
    ASSERT_TRUE(server.start()) << readTextFile(folder / "jackd.log");
    JackPhysicalSink card;
    ASSERT_TRUE(card.start("usb", 2));
    AppWindow app(folder, "");  // the program's own choice: the server that answers
    ASSERT_TRUE(app.start({}, environment)) << app.output();
    ASSERT_TRUE(waitFor([&] { return server.ports().find("mixlo:out_2") != std::string::npos; }, kProgramStartSeconds))
        << server.ports() << app.output();
    for (const std::string n : {"1", "2"}) {
        const std::vector<std::string> to = server.connections("mixlo:out_" + n);
        if (std::find(to.begin(), to.end(), "usb:playback_" + n) == to.end()) {
            ASSERT_EQ(std::system(("jack_connect mixlo:out_" + n + " usb:playback_" + n).c_str()), 0);
        }
    }

    app.key("ctrl+l");
    const auto row = app.waitForRun("1. Tone", 60.0);
    ASSERT_TRUE(row) << app.runTexts() << app.output();
    // Nothing plays before the click.
    const std::vector<double> before = card.peaks();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_LT(std::max(before[0], before[1]), 1e-3);
    EXPECT_EQ(service.stream.count("GET", LoopbackStreamingService::kToneAudioPath), 0u);
    app.click(row->midX(), row->midY());

    std::vector<double> heard, level;
    EXPECT_TRUE(waitFor(
        [&] {
            heard = card.frequencies();
            level = card.rms();
            return heard.size() == 2 && level.size() == 2 && std::abs(heard[0] - kToneHz) <= 2 &&
                   std::abs(heard[1] - kToneHz) <= 2 && level[0] > 0.01 && level[1] > 0.01;
        },
        120.0, 0.2))
        << "heard " << testing::PrintToString(heard) << " at " << testing::PrintToString(level) << "\n"
        << server.ports("-c") << app.runTexts() << app.output();
    EXPECT_GT(service.stream.count("GET", LoopbackStreamingService::kToneAudioPath), 0u) << "streamed, not cached";
    // The library has closed on the deck, which names the track, and nothing covers the screen.
    EXPECT_TRUE(waitFor([&] { return !app.lowestRun("1. Tone") && app.lowestRun("Fixture Artist - Tone"); }, 30.0))
        << app.runTexts();
    EXPECT_FALSE(app.lowestRun("Audio Device Setup")) << app.runTexts();
    EXPECT_TRUE(app.stop()) << app.output();
}

}  // namespace
}  // namespace mixlo::test
