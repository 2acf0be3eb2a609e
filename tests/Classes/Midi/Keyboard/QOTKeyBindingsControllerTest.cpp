// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>

#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/Keyboard/QOTKeyBindingsController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/ModelView.h"
#include "Classes/Model/ModelViewState.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "tests/support/LogCapture.h"

namespace mixlo::test {
namespace {

TEST(KeyBindings, KeyStringsParseIntoInputAndModifiers) {
    struct Case {
        const char* text;
        bool ok;
        std::string input;
        std::uint32_t flags;
    } cases[] = {
        {"ctrl-alt-shift-cmd-x", true, "x",
         KeyModifierControl | KeyModifierAlternate | KeyModifierShift | KeyModifierCommand},
        {"cmd-shift-s", true, "s", KeyModifierCommand | KeyModifierShift},
        {"shift--", true, "-", KeyModifierShift},
        {"-", true, "-", 0},
        {"a", true, "a", 0},
        {"hyper-a", false, "", 0},
        {"↩", true, "\r", 0},
        {"⌫", true, "\b", 0},
        {"shift-⎋", true, KeyInput::escape, KeyModifierShift},
        {"→", true, KeyInput::rightArrow, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string input = "untouched";
        std::uint32_t flags = 99;
        EXPECT_EQ(QOTKeyBindingsController::parseKeyString(c.text, &input, &flags), c.ok);
        if (c.ok) {
            EXPECT_EQ(input, c.input);
            EXPECT_EQ(flags, c.flags);
        } else {
            EXPECT_EQ(input, "untouched");
            EXPECT_EQ(flags, 99u);
        }
    }
    EXPECT_TRUE(QOTKeyBindingsController::parseKeyString("alt-q", nullptr, nullptr));
}

struct PositionTime : TurntableAudioTimeDelegate {
    float currentAbsoluteTimeForTurntable(Turntable& t) override { return t.startPosition(); }
};

class ShippedBindings : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* r = std::getenv("MIXLO_RESOURCES")) previous = r;
        ::setenv("MIXLO_RESOURCES", MIXLO_SOURCE_DIR "/resources", 1);
        controller = make<QOTKeyBindingsController>();
        MXModel& m = MXModel::sharedMXModel();
        m.turntable1()->setIsPlaying(false);
        m.turntable1()->setAudioTimeDelegate(&time);
        m.turntable1()->song()->setDuration(60.0f);
        m.turntable1()->song()->setLoadingSuccess(true);
    }
    void TearDown() override {
        MXModel::sharedMXModel().turntable1()->setAudioTimeDelegate(nullptr);
        if (previous.empty())
            ::unsetenv("MIXLO_RESOURCES");
        else
            ::setenv("MIXLO_RESOURCES", previous.c_str(), 1);
    }
    std::string previous;
    PositionTime time;
    Ref<QOTKeyBindingsController> controller;
};

TEST_F(ShippedBindings, EveryEntryParsesAndEveryKeyPathResolves) {
    ASSERT_TRUE(controller->keyCommands());
    const auto& commands = *controller->keyCommands();
    EXPECT_EQ(commands.size(), 55u);
    QOMidiModel& model = QOMidiModel::applicationMidiModel();
    for (const KeyCommand& c : commands) {
        SCOPED_TRACE(c.actionKeyPath);
        auto dot = c.actionKeyPath.rfind('.');
        Value owner = model.valueForKeyPath(c.actionKeyPath.substr(0, dot));
        ASSERT_NE(owner.object(), nullptr);
        EXPECT_NE(owner.object()->classInfo().property(c.actionKeyPath.substr(dot + 1)), nullptr);
    }
}

TEST_F(ShippedBindings, APlayKeyTogglesOncePerPressWhateverTheRepeats) {
    Turntable& deck = *MXModel::sharedMXModel().turntable1();
    LogCapture log;
    EXPECT_TRUE(controller->handleKeyEvent({"z", 0, false}));
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(controller->handleKeyEvent({"z", 0, true}));
    EXPECT_TRUE(deck.isPlaying());
    EXPECT_TRUE(controller->handleKeyEvent({"z", 0, false}));
    EXPECT_FALSE(deck.isPlaying());
    // Other modifiers make another combination; Caps Lock and the like are not modifiers here.
    EXPECT_FALSE(controller->handleKeyEvent({"z", KeyModifierControl, false}));
    EXPECT_TRUE(controller->handleKeyEvent({"z", 1u << 16, false}));
    EXPECT_TRUE(deck.isPlaying());
    deck.setIsPlaying(false);
    // A shifted digit sets a cue point.
    deck.setStartPosition(3.0f);
    EXPECT_TRUE(controller->handleKeyEvent({"1", KeyModifierShift, false}));
    EXPECT_EQ(deck.song()->cuePoint(1), 3.0f);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(ShippedBindings, ToolsKeyValidatesBeforeItActs) {
    controller->configureKeyCommandsWithBindings(
        Array{Value(Dictionary{{"inputKey", Value(std::string("t"))},
                               {"keyPath", Value(std::string("application.toggleShowTools"))}}),
              Value(Dictionary{{"inputKey", Value(std::string("bogus-t"))}, {"keyPath", Value(std::string("x.y"))}})});
    ASSERT_EQ(controller->keyCommands()->size(), 1u);
    Ref<ModelViewState> state = MXModel::sharedMXModel().view()->state();
    state->setCanShowTools(false);
    bool tools = state->showTools();
    controller->handleKeyEvent({"t", 0, false});
    EXPECT_EQ(state->showTools(), tools);
    state->setCanShowTools(true);
    controller->handleKeyEvent({"t", 0, false});
    EXPECT_NE(state->showTools(), tools);
}

}  // namespace
}  // namespace mixlo::test
