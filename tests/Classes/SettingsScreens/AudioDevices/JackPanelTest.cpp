// SPDX-License-Identifier: GPL-3.0-or-later
// The audio devices panel on a JACK server with two playback ports beside a
// USB card (the sink): what it shows, where a tapped row sends the engine's
// outputs and the tone of a deck, the master's pair dimmed in the monitor
// section, and the card pulled out and plugged back in with three channels.
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Model/MXModel.h"
#include "platform/audio/AudioSession.h"
#include "platform/runtime/RunLoop.h"
#include "tests/Classes/SettingsScreens/AudioDevices/PanelTestSupport.h"
#include "tests/support/DeckTone.h"
#include "tests/support/EngineTestRig.h"
#include "tests/support/JackPhysicalSink.h"
#include "tests/support/JackTestServer.h"

namespace mixlo::test {
namespace {

using Names = std::vector<std::string>;

double decibels(double ratio) { return 20.0 * std::log10(ratio); }

// The darkest red value inside a run's box: a glyph's fully covered pixel.
int darkest(const Png& png, const TextRun& run) {
    int least = INT_MAX;
    for (int y = int(run.box.minY()); y < int(run.box.maxY()); ++y)
        for (int x = int(run.box.minX()); x < int(run.box.maxX()); ++x) least = std::min(least, png.rgb(x, y)[0]);
    return least;
}

class JackPanel : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(home.dir() / "config");
        resetModel();
        ::unsetenv("MIXLO_AUDIO_DEVICE");
        ASSERT_TRUE(server.start()) << "jackd did not start";
        ASSERT_TRUE(usb.start("usb", 4));
        controller = make<MXTAudioController>();
        controller->awakeFromNib();
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return controller->outputChannelPairCount() == 3; }, 5.0));
        engine = std::make_unique<ControllerPanelEngine>(controller);
    }
    void TearDown() override {
        MXModel::sharedMXModel().turntable1()->setIsPlaying(false);
        engine = nullptr;
        controller = nullptr;
        AudioSession::sharedInstance().setDevice(nullptr);
        RunLoop::main().runOnce();
    }
    // Runs the main loop until the panel shows `texts`; false after `seconds`.
    bool shows(ShownPanel& shown, const Names& texts, double seconds) {
        return RunLoop::main().runUntil([&] { return shown.texts() == texts; }, seconds);
    }

    EngineTestHome home;
    JackTestServer server{"mixlo-panel-" + std::to_string(::getpid()), {.playbackPorts = 2}};
    JackPhysicalSink usb;
    Ref<MXTAudioController> controller;
    std::unique_ptr<ControllerPanelEngine> engine;
};

TEST_F(JackPanel, ATappedPairCarriesTheMixAndTheMastersPairIsDimmedForTheMonitor) {
    ShownPanel shown;
    EXPECT_EQ(shown.texts(), (Names{"Master Output", "system", "usb", "ch 1-2", "usb", "ch 3-4",
                                    "Monitor Output (Pre-Listen)", "system", "usb", "ch 1-2", "usb", "ch 3-4"}));
    EXPECT_EQ(shown.panel->navigationItem().title(), "Audio Device Setup");

    // Master on usb ch 1-2: the monitor, which was there, moves to the first other pair.
    shown.tap({0, 1});
    EXPECT_EQ(server.connections("mixlo:out_1"), Names{"usb:playback_1"});
    EXPECT_EQ(server.connections("mixlo:out_2"), Names{"usb:playback_2"});
    EXPECT_EQ(server.connections("mixlo:out_3"), Names{"system:playback_1"});
    EXPECT_EQ(server.connections("mixlo:out_4"), Names{"system:playback_2"});
    shown.window->renderFrame();
    EXPECT_EQ(
        (std::vector<bool>{shown.checked({0, 0}), shown.checked({0, 1}), shown.checked({1, 0}), shown.checked({1, 1})}),
        (std::vector<bool>{false, true, true, false}));

    // That pair in the monitor section: drawn at 0.44 over the white row, untappable.
    TempFolder folder;
    const std::unique_ptr<Png> png = renderPng(*shown.window, folder);
    const std::vector<TextRun> master = shown.runsOfRow({0, 1}), monitor = shown.runsOfRow({1, 1});
    ASSERT_EQ(master.size(), 2u);
    ASSERT_EQ(monitor.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(monitor[i].text, master[i].text);
        EXPECT_DOUBLE_EQ(master[i].opacity, 1.0);
        EXPECT_NEAR(monitor[i].opacity, 0.44, 1e-6) << monitor[i].text;
        const int full = darkest(*png, master[i]);
        const double blend = 255 + 0.44 * (full - 255);
        EXPECT_NEAR(darkest(*png, monitor[i]), blend, 4) << monitor[i].text << " drawn at " << full << " in full";
    }
    int monitorChoices = 0;
    Ref<Observation> monitorObservation =
        controller->observe("channelMapMonitorPortUID", ObservingNone, [&](const Change&) { ++monitorChoices; });
    shown.tap({1, 1});
    EXPECT_EQ(monitorChoices, 0) << "the tap reached the engine";
    EXPECT_FALSE(shown.table().indexPathForSelectedRow());

    // A tone on deck 1 is heard at unity gain on the card's first pair and nowhere else on it.
    ASSERT_TRUE(playToneOnDeckOne((home.dir() / "tone.wav").string()));
    const double expected = kDeckToneRms;
    const std::vector<double> rms = usb.rms();
    ASSERT_EQ(rms.size(), 4u);
    EXPECT_NEAR(decibels(rms[0] / expected), 0.0, 1.0) << rms[0];
    EXPECT_NEAR(decibels(rms[1] / expected), 0.0, 1.0) << rms[1];
    EXPECT_LT(rms[2], 1e-6);
    EXPECT_LT(rms[3], 1e-6);

    // The monitor on usb ch 3-4 moves the monitor's checkmark alone.
    shown.tap({1, 2});
    EXPECT_EQ(server.connections("mixlo:out_3"), Names{"usb:playback_3"});
    shown.window->renderFrame();
    EXPECT_EQ((std::vector<bool>{shown.checked({0, 1}), shown.checked({1, 0}), shown.checked({1, 2})}),
              (std::vector<bool>{true, false, true}));

    // A row whose pair went away between drawing and tapping: no port, channel 0, nothing connected.
    shown.panel->didSelectRow(shown.table(), {1, 5});
    EXPECT_EQ(controller->channelMapMonitorPortUID(), "");
    EXPECT_EQ(controller->channelMapMonitorPortChannel(), 0);
    EXPECT_TRUE(server.connections("mixlo:out_3").empty());
    EXPECT_TRUE(server.connections("mixlo:out_4").empty());
    EXPECT_EQ(server.connections("mixlo:out_1"), Names{"usb:playback_1"});
}

TEST_F(JackPanel, ACardPulledOutReloadsTheTableAndOneWithThreeChannelsEndsWithOne) {
    ShownPanel shown;
    usb.stop(SIGKILL);
    EXPECT_TRUE(shows(shown, {"Master Output", "system", "Monitor Output (Pre-Listen)", "system"}, 1.0))
        << testing::PrintToString(shown.texts());

    JackPhysicalSink usb3;
    ASSERT_TRUE(usb3.start("usb", 3));
    ASSERT_TRUE(shows(shown,
                      {"Master Output", "system", "usb", "ch 1-2", "usb", "ch 3", "Monitor Output (Pre-Listen)",
                       "system", "usb", "ch 1-2", "usb", "ch 3"},
                      5.0))
        << testing::PrintToString(shown.texts());
    // The engine's client has four outputs again once the route has four channels.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return controller->device()->outputChannelCount() == 4; }, 5.0));
    shown.tap({0, 2});
    EXPECT_EQ(server.connections("mixlo:out_1"), Names{"usb:playback_3"});
    EXPECT_TRUE(server.connections("mixlo:out_2").empty());
}

// Card names come from other programs on the server: bytes that are not
// UTF-8 show as replacement characters, and the longest name JACK takes is
// cut to the row's width.
TEST_F(JackPanel, CardNamesThatAreNotTextOrTooLongShowAsText) {
    ShownPanel shown;
    const struct {
        std::string name, shown;  // shown: cut with "…" when empty
        int row;                  // after "system", by name
    } cases[] = {{"bad\xff\xfe", "bad\uFFFD\uFFFD", 1}, {std::string(63, 'x'), "", 3}};
    for (const auto& c : cases) {
        JackPhysicalSink card;
        ASSERT_TRUE(card.start(c.name, 2)) << c.name;
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return controller->outputChannelPairCount() == 4; }, 5.0));
        const std::vector<TextRun> runs = shown.runs();
        ASSERT_EQ(runs.size(), 2u + 2u * 6u);
        for (const TextRun& run : runs) {
            EXPECT_TRUE(g_utf8_validate(run.text.data(), gssize(run.text.size()), nullptr));
            EXPECT_LE(run.box.maxX(), shown.window->bounds().size.width * ShownPanel::kScale) << run.text;
        }
        const std::vector<TextRun> row = shown.runsOfRow({0, c.row});
        ASSERT_EQ(row.size(), 1u);
        if (c.shown.empty()) {
            EXPECT_NE(row[0].text.find("…"), std::string::npos) << row[0].text;
        } else {
            EXPECT_EQ(row[0].text, c.shown);
        }
        card.stop(SIGKILL);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return controller->outputChannelPairCount() == 3; }, 5.0));
    }
}

}  // namespace
}  // namespace mixlo::test
