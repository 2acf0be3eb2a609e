// SPDX-License-Identifier: GPL-3.0-or-later
// The watch as a user sees it: its window on a private display beside the
// app, clicked with the mouse.
#include "tests/support/Xvfb.h"
#include "tests/support/XwdImage.h"
#include "tests/watch/Programs/WatchPrograms.h"

namespace mixlo::test::watchprograms {
namespace {

TEST_F(WatchAndApp, AClickOnTheWatchWindowsCrossfaderButtonMovesTheAppsCrossfader) {
    if (!insideXvfb()) return;
    const pid_t app = startApp();
    ASSERT_GT(app, 0);
    WatchProgram watch(env, dir, {"--scale", "2"});
    const std::string xid = findWindowNamed("Mixlo Watch", kStartSeconds);
    ASSERT_FALSE(xid.empty());
    const std::string geometry = commandOutput("xdotool getwindowgeometry " + xid);
    EXPECT_NE(geometry.find("312x390"), std::string::npos) << geometry;

    const long status = watch.waitForLine(
        [](const json& line) {
            return mirror("mixer", "crossfaderPosition")(line) && line.value("via", "") == "mixerStatus" &&
                   std::abs(line["value"].get<double>() - 0.5) < 0.005;
        },
        0, kStartSeconds);
    ASSERT_GE(status, 0);
    // The mixer page opens first; its right crossfader button sits at (139, 124) pt.
    commandOutput("xdotool mousemove --sync --window " + xid + " 278 248 click 1");
    const long sent = watch.waitForLine(
        [](const json& line) { return mirror("mixer", "crossfaderPosition")(line) && line.value("via", "") == "send"; },
        std::size_t(status) + 1);
    ASSERT_GE(sent, 0);
    EXPECT_NEAR(watch.lines()[std::size_t(sent)]["value"].get<double>(), 0.75, 0.005);
    const long heard = watch.waitForLine(
        [](const json& line) {
            return mirror("mixer", "crossfaderPosition")(line) && line.value("via", "") == "mixerStatus" &&
                   std::abs(line["value"].get<double>() - 0.75) < 0.005;
        },
        std::size_t(sent) + 1);
    ASSERT_GE(heard, 0);
    // The same buttons answer the dump's commands.
    watch.send(R"({"press": "MXAWMixerInterfaceController.crossfadeMiddle"})");
    EXPECT_GE(watch.waitForLine(
                  [](const json& line) {
                      return mirror("mixer", "crossfaderPosition")(line) && line.value("via", "") == "mixerStatus" &&
                             std::abs(line["value"].get<double>() - 0.5) < 0.005;
                  },
                  std::size_t(heard) + 1),
              0);
    EXPECT_TRUE(exitedCleanly(watch.stop(SIGTERM)));
    EXPECT_TRUE(exitedCleanly(stopProcess(app, SIGTERM)));
}

}  // namespace
}  // namespace mixlo::test::watchprograms
