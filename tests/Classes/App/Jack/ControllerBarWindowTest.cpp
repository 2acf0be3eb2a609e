// SPDX-License-Identifier: GPL-3.0-or-later
// A controller plugged in on a JACK server while MixloApp shows its window:
// its bar stands along the deck screen's bottom with the logo its mapping
// file names, and the bar's settings panel stores the hamster switch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/Classes/App/Jack/ScriptedMixerResources.h"
#include "tests/support/AppWindow.h"
#include "tests/support/JackMidiController.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Xvfb.h"

namespace {

using mixlo::test::waitFor;

// The bar of the one-effect layout in the deck screen's bottom slot (points
// of the 1024 x 84 strip at y 684): the logo's centre and the settings button's.
constexpr double kBarTop = 684, kLogoX = 486, kLogoY = kBarTop + 42, kSettingsX = 586, kSettingsY = kBarTop + 42;
// The panel's cells are as wide as its 320 points; a switch sits 15 points from a cell's right end.
constexpr double kPanelWidth = 320, kSwitchFromRight = 15 + 51.0 / 2;
constexpr std::array<int, 3> kMagenta{255, 0, 255};

bool near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tolerance = 30) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= tolerance;
}

TEST(ControllerBarWindow, AControllerOnJackShowsItsBarWhoseSettingsStoreTheHamsterSwitch) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    const std::string server = "mixlo-bar-" + std::to_string(::getpid());
    // The scripted controller of this process joins the same server.
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    mixlo::test::JackTestServer jackd(server, {.logPath = folder / "jackd.log"});
    ASSERT_TRUE(jackd.start()) << readTextFile(folder / "jackd.log");
    mixlo::test::JackMidiController controller("Scripted Mixer");
    ASSERT_TRUE(controller.isActive());

    mixlo::test::AppWindow app(folder);
    ASSERT_TRUE(app.start({}, {{"MIXLO_MIDI_API", "jack"},
                               {"JACK_DEFAULT_SERVER", server},
                               {"JACK_NO_AUDIO_RESERVATION", "1"},
                               {"MIXLO_RESOURCES", mixlo::test::resourcesWithScriptedMixer(folder)}}))
        << app.output();

    // The bar is in: its buttons' titles along the bottom, the file's logo in the middle.
    auto reset = app.waitForRun("EQ RESET", 120);
    std::string shown;
    for (const auto& run : app.runs()) shown += run.text + " @" + std::to_string(int(run.y)) + "; ";
    ASSERT_TRUE(reset) << app.output() << "\nruns: " << shown;
    EXPECT_GT(reset->y, kBarTop);
    EXPECT_TRUE(waitFor([&] { return near(app.capture().rgb(int(kLogoX), int(kLogoY)), kMagenta); }, 30.0))
        << "the logo \"midibar-test\"";

    // Its settings button opens the panel; the hamster switch turns on.
    app.click(kSettingsX, kSettingsY);
    auto hamster = app.waitForRun("Hamster Switch");
    ASSERT_TRUE(hamster) << app.output();
    EXPECT_TRUE(app.waitForRun("Controller Settings"));
    EXPECT_TRUE(app.waitForRun("Constant Power"));
    const double switchX = hamster->x - 15 + kPanelWidth - kSwitchFromRight;
    const auto off = app.capture().rgb(int(switchX - 12), int(hamster->midY()));
    app.click(switchX, hamster->midY());
    EXPECT_TRUE(waitFor([&] { return app.capture().rgb(int(switchX - 12), int(hamster->midY())) != off; }, 30.0))
        << "the switch is drawn on";

    EXPECT_TRUE(app.stop()) << app.output();
    EXPECT_EQ(app.stored().get("MXMidiHamsterSwitch"), mixlo::Value(true)) << app.output();
    EXPECT_EQ(app.output().find("Error:"), std::string::npos) << app.output();
}

}  // namespace
