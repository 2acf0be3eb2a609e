// SPDX-License-Identifier: GPL-3.0-or-later
// The device screens and the mapping editor in MixloApp's window with a
// scripted controller on a private JACK server, driven with the mouse: the
// controller in the device list, a knob moved on its mappings screen showing
// up as a new row, an action given to it in the editor, and on leaving the
// user's copy of the mapping written (the built-in file untouched) and served
// in place of the built-in one, its LED output on the number chosen with the
// slider reaching the controller, also after a restart. The device's name is
// also read back from the window's pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Widgets/QOTMidiTableViewSliderCell.h"
#include "platform/runtime/PropertyList.h"
#include "platform/ui/Slider.h"
#include "tests/Classes/App/Jack/ScriptedMixerResources.h"
#include "tests/support/AppWindow.h"
#include "tests/support/JackMidiController.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/Ocr.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Xvfb.h"

namespace {

namespace fs = std::filesystem;
using mixlo::test::LoggedRun;
using mixlo::test::waitFor;

// The deck screen's settings button (tag 303).
constexpr double kSettingsX = 986, kSettingsY = 38;
// The popover's cells are as wide as its 320 points; a switch sits 15 points from a cell's right end.
constexpr double kPanelWidth = 320, kSwitchFromRight = 15 + 51.0 / 2;

// The number the output's LED slider shows at the right of its cell: a
// whole-number run in the row above `below` (its Blend row), in the cell
// starting at `cellLeft`.
std::optional<LoggedRun> outputNumberRun(const mixlo::test::AppWindow& app, const LoggedRun& below, double cellLeft) {
    for (const LoggedRun& run : app.runs()) {
        const bool digits = !run.text.empty() && run.text.size() <= 3 &&
                            std::all_of(run.text.begin(), run.text.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits && run.opacity > 0.99 &&
            run.x >= cellLeft + kPanelWidth - mixlo::QOTMidiTableViewSliderCell::kLabelWidth - 1 &&
            run.midY() < below.midY() - 20 && run.midY() > below.midY() - 70)
            return run;
    }
    return std::nullopt;
}

// Drags the output's number slider (0...127 over the cell's track) by its
// thumb until it shows `target`, correcting by what it shows after each drag.
std::optional<int> dragOutputNumberTo(const mixlo::test::AppWindow& app, const LoggedRun& below, double cellLeft,
                                      int target) {
    using mixlo::QOTMidiTableViewSliderCell;
    const double trackLeft = cellLeft + QOTMidiTableViewSliderCell::kInset;
    const double travel = kPanelWidth - 2 * QOTMidiTableViewSliderCell::kInset -
                          QOTMidiTableViewSliderCell::kLabelWidth - mixlo::Slider::kThumbSize;
    auto centreOf = [&](double value) { return trackLeft + mixlo::Slider::kThumbSize / 2 + value / 127 * travel; };
    std::optional<int> shown;
    for (int attempt = 0; attempt < 6; ++attempt) {
        const auto label = outputNumberRun(app, below, cellLeft);
        if (!label) return std::nullopt;
        shown = std::stoi(label->text);
        if (*shown == target) return shown;
        // The label cuts toward zero: the thumb sits within one step above it.
        app.drag(centreOf(*shown + 0.5), label->midY(), centreOf(target + 0.5));
        const int before = *shown;
        waitFor(
            [&] {
                const auto now = outputNumberRun(app, below, cellLeft);
                return now && std::stoi(now->text) != before;
            },
            5.0, 0.2);
    }
    const auto label = outputNumberRun(app, below, cellLeft);
    return label ? std::optional<int>(std::stoi(label->text)) : std::nullopt;
}

// The topmost fully shown run of `text` once one shows (a device's name row
// sits above its mapping row, which may name a file of the same name).
std::optional<LoggedRun> topRun(const mixlo::test::AppWindow& app, const std::string& text) {
    if (!app.waitForRun(text)) return std::nullopt;
    std::optional<LoggedRun> top;
    for (const LoggedRun& run : app.runs())
        if (run.text == text && run.opacity > 0.99 && (!top || run.y < top->y)) top = run;
    return top;
}

// A control change the program sent to the controller.
struct Feedback {
    int number = 0, value = 0;
};

// Moves CC 21 every half second until the controller hears a control change
// on channel 1 (a served output sends its LED's state); answers what it heard
// after the first `seen` events it had received.
std::vector<Feedback> feedbackOfSweeps(mixlo::test::JackMidiController& controller, std::size_t seen = 0) {
    std::vector<Feedback> heard;
    int step = 0;
    waitFor(
        [&] {
            controller.schedule({0xB0, 21, std::uint8_t(std::array{0, 64, 127, 64}[step++ % 4])});
            heard.clear();
            const auto received = controller.received();
            for (std::size_t i = seen; i < received.size(); ++i)
                if (const auto& r = received[i]; r.bytes.size() == 3 && r.bytes[0] == 0xB0)
                    heard.push_back({r.bytes[1], r.bytes[2]});
            return !heard.empty();
        },
        60.0, 0.5);
    return heard;
}

std::vector<fs::path> userMappingFiles(const fs::path& home) {
    std::vector<fs::path> files;
    if (!fs::exists(home)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(home))
        if (entry.path().extension() == ".mixloMidiMapping") files.push_back(entry.path());
    return files;
}

TEST(ControllerScreensWindow, AKnobMovedOnTheMappingsScreenIsMappedInTheEditorWrittenAndServed) {
    if (!mixlo::test::insideXvfb()) return;
    TempFolder folder;
    const std::string server = "mixlo-screens-" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    mixlo::test::JackTestServer jackd(server, {.logPath = folder / "jackd.log"});
    ASSERT_TRUE(jackd.start()) << readTextFile(folder / "jackd.log");
    mixlo::test::JackMidiController controller("Scripted Mixer");
    ASSERT_TRUE(controller.isActive());

    const std::string resources = mixlo::test::resourcesWithScriptedMixer(folder);
    const std::string builtIn = resources + "/MIDI Mappings/Scripted Mixer.mixloMidiMapping";
    const std::string builtInBefore = readTextFile(builtIn);
    mixlo::test::AppWindow app(folder);
    ASSERT_TRUE(app.start({}, {{"MIXLO_MIDI_API", "jack"},
                               {"JACK_DEFAULT_SERVER", server},
                               {"JACK_NO_AUDIO_RESERVATION", "1"},
                               {"MIXLO_RESOURCES", resources}}))
        << app.output();
    // Served from its built-in file: its bar is in.
    ASSERT_TRUE(app.waitForRun("EQ RESET", 120)) << app.output() << "\nruns: " << app.runTexts();

    // Settings, "Controllers", "MIDI Devices": the controller by name.
    app.click(kSettingsX, kSettingsY);
    // The settings list may hold more rows than the panel shows: the wheel
    // brings the row up, as a user would scroll to it.
    ASSERT_TRUE(app.waitForRun("Recording")) << app.runTexts();
    std::optional<LoggedRun> controllers;
    for (int turn = 0; turn < 8 && !(controllers = app.waitForRun("Controllers", 2.0)); ++turn) {
        auto row = app.waitForRun("Recording", 2.0);
        if (!row) row = app.waitForRun("Mixing", 2.0);
        ASSERT_TRUE(row) << app.runTexts();
        app.wheel(row->midX(), row->midY(), 5);
    }
    ASSERT_TRUE(controllers) << app.runTexts();
    app.click(controllers->midX(), controllers->midY());
    auto devices = app.waitForRun("MIDI Devices");
    ASSERT_TRUE(devices) << app.runTexts();
    app.click(devices->midX(), devices->midY());
    auto name = topRun(app, "Scripted Mixer");
    ASSERT_TRUE(name) << app.runTexts();
    // As drawn: the window's pixels read back (enlarged, as the list is drawn at scale 1).
    if (mixlo::test::tesseractInstalled()) {
        EXPECT_EQ(mixlo::test::ocrLine(app.capture(), *name, folder.path(), 3), "Scripted Mixer");
    }

    // Its mappings screen learns: a knob on CC 21 (mapped nowhere) becomes a new row.
    app.click(name->midX(), name->midY());
    ASSERT_TRUE(waitFor(
        [&] {
            for (int value = 0; value < 128; value += 16) controller.schedule({0xB0, 21, std::uint8_t(value)});
            return app.waitForRun("Unconfigured", 1.0).has_value();
        },
        30.0))
        << app.runTexts();
    auto learned = app.waitForRun("Unconfigured");
    ASSERT_TRUE(learned);

    // The editor: Action, then the target "Mixer" and its "Crossfader".
    app.click(learned->midX(), learned->midY());
    auto action = app.waitForRun("Action");
    ASSERT_TRUE(action) << app.runTexts();
    app.click(action->midX(), action->midY());
    auto mixer = app.waitForRun("Mixer");
    ASSERT_TRUE(mixer) << app.runTexts();
    app.click(mixer->midX(), mixer->midY());
    auto crossfader = app.waitForRun("Crossfader");
    ASSERT_TRUE(crossfader) << app.runTexts();
    app.click(crossfader->midX(), crossfader->midY());
    ASSERT_TRUE(app.waitForRun("Action")) << "back in the editor: " << app.runTexts();
    // LED feedback: MIDI Out on adds the output's rows.
    // (The section's header says it too; the row is below it.)
    ASSERT_TRUE(app.waitForRun("MIDI Out")) << app.runTexts();
    auto midiOut = app.lowestRun("MIDI Out");
    ASSERT_TRUE(midiOut) << app.runTexts();
    app.click(midiOut->x - 15 + kPanelWidth - kSwitchFromRight, midiOut->midY());
    ASSERT_TRUE(app.waitForRun("Channel")) << app.runTexts();
    // Blend: the output shows the crossfader's position, not an on/off state
    // (its row is below the popover's fold).
    for (int i = 0; i < 5; ++i) app.wheel(midiOut->midX(), midiOut->midY(), 5);
    ASSERT_TRUE(app.waitForRun("Blend")) << app.runTexts();
    auto blend = app.lowestRun("Blend");
    ASSERT_TRUE(blend) << app.runTexts();
    app.click(blend->x - 15 + kPanelWidth - kSwitchFromRight, blend->midY());
    // The LED answers on CC 40: the output's number slider, above Blend, dragged there.
    constexpr int kOutputNumber = 40;
    EXPECT_EQ(dragOutputNumberTo(app, *blend, blend->x - 15, kOutputNumber), std::optional<int>(kOutputNumber))
        << app.runTexts();

    // Leaving (a click beside the popover closes it) saves the user's copy,
    // which is served in place of the built-in file: the bar goes.
    app.click(700, 400);
    const fs::path home = folder / "home";
    ASSERT_TRUE(waitFor([&] { return !userMappingFiles(home).empty(); }, 30.0)) << app.output();
    EXPECT_TRUE(waitFor([&] { return !app.lowestRun("EQ RESET"); }, 30.0)) << "the built-in file's bar left";
    // The new output is served: the controller hears its LED's state.
    const std::vector<Feedback> served = feedbackOfSweeps(controller);
    ASSERT_FALSE(served.empty()) << "no feedback while served";
    // The LED follows the knob: the sweeps' far end comes back.
    int step = 0;
    EXPECT_TRUE(waitFor(
        [&] {
            controller.schedule({0xB0, 21, std::uint8_t(std::array{0, 64, 127, 64}[step++ % 4])});
            const auto received = controller.received();
            return std::any_of(received.begin(), received.end(), [](const auto& r) {
                return r.bytes.size() == 3 && r.bytes[0] == 0xB0 && r.bytes[1] == kOutputNumber && r.bytes[2] == 127;
            });
        },
        30.0, 0.5))
        << "the output does not follow the crossfader";
    ASSERT_TRUE(app.stop()) << app.output();
    EXPECT_EQ(app.output().find("Error:"), std::string::npos) << app.output();

    const std::vector<fs::path> files = userMappingFiles(home);
    ASSERT_EQ(files.size(), 1u);
    // Read as another program reads it: XML through plistutil.
    const std::string xml = folder / "user.xml";
    ASSERT_EQ(mixlo::test::commandOutput("plistutil -i '" + files[0].string() + "' -o '" + xml + "' -f xml && echo ok"),
              "ok\n");
    const mixlo::Value copy = mixlo::PropertyList::readFile(xml);
    ASSERT_EQ(copy.kind(), mixlo::Value::Kind::Dictionary);
    bool mapped = false;
    int output = -1;
    for (const mixlo::Value& control : copy.dictionaryValue().get("controls").arrayValue()) {
        const mixlo::Dictionary& entry = control.dictionaryValue();
        if (entry.get("midiData").intValue() != 21 || entry.get("midiChannel").intValue() != 0) continue;
        mapped = entry.get("keyPath").stringValue() == "mixer.crossfade";
        // An output without a number of its own answers on the control's.
        if (entry.get("output").kind() == mixlo::Value::Kind::Dictionary) {
            const mixlo::Value number = entry.get("output").dictionaryValue().get("midiData");
            output = number.isNumber() ? number.intValue() : 21;
        }
    }
    EXPECT_EQ(output, kOutputNumber) << "the output is written: " << readTextFile(xml);
    EXPECT_TRUE(mapped) << readTextFile(xml);
    EXPECT_EQ(readTextFile(builtIn), builtInBefore) << "the built-in file is left as it was";
    for (const Feedback& f : served) EXPECT_EQ(f.number, output) << "on the output's number";

    // After a restart the user's copy is served again, feedback and all.
    const std::size_t seen = controller.received().size();
    ASSERT_TRUE(app.start({}, {{"MIXLO_MIDI_API", "jack"},
                               {"JACK_DEFAULT_SERVER", server},
                               {"JACK_NO_AUDIO_RESERVATION", "1"},
                               {"MIXLO_RESOURCES", resources}}))
        << app.output();
    const std::vector<Feedback> again = feedbackOfSweeps(controller, seen);
    EXPECT_FALSE(again.empty()) << "no feedback after a restart";
    for (const Feedback& f : again) EXPECT_EQ(f.number, output);
    EXPECT_FALSE(app.lowestRun("EQ RESET")) << "no bar for the user's copy";
    ASSERT_TRUE(app.stop()) << app.output();
}

}  // namespace
