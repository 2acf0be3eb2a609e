// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "ActionFixture.h"
#include "Classes/Audio/Transitions/PQVideoTransition.h"
#include "Classes/Audio/Transitions/QORampController.h"
#include "Classes/Decks/ScratchingEvents/QOScratchingEvent.h"
#include "Classes/Model/ObservableDictionary.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/PropertyList.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

using ActionModelRoot = ActionFixture;

std::vector<std::string> vocabulary() {
    std::ifstream in(MIXLO_ACTION_VOCABULARY);
    std::vector<std::string> paths;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') paths.push_back(line);
    return paths;
}

TEST_F(ActionModelRoot, EveryVocabularyKeyIsDeclaredAndTakesPressAndRelease) {
    auto paths = vocabulary();
    ASSERT_GT(paths.size(), 300u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        auto dot = path.rfind('.');
        Value owner = app().valueForKeyPath(path.substr(0, dot));
        ASSERT_NE(owner.object(), nullptr);
        EXPECT_NE(owner.object()->classInfo().property(path.substr(dot + 1)), nullptr);
        LogCapture log;
        // Jog keys take scratch events, as the controllers and the screen send them.
        const bool jog = QOMidiModel::scratchingEventKeyPaths().count(path) > 0;
        for (double v : {127.0, 0.0}) {
            auto event = QOScratchingEvent::eventWithPosition(0, RunLoop::main().clock().now());
            event->setMidiValue(v);
            app().setValueForKeyPath(jog ? Value(event) : Value(v), path);
        }
        EXPECT_FALSE(anyLine(log, "undefined key")) << (log.lines.empty() ? "" : log.lines.front());
        EXPECT_FALSE(anyLine(log, "invalid value"));
    }
    for (const char* deck : {"turntable1.", "turntable2."}) {
        write(std::string(deck) + "jogSeekMode", 0);  // ends the seek the moves started
        auto release = QOScratchingEvent::eventWithPosition(0, RunLoop::main().clock().now());
        app().setValueForKeyPath(Value(release), std::string(deck) + "scratchingMode");
    }
    // The presses started crossfades of the sound and the picture; they would
    // go on moving the crossfaders in the next case.
    QORampController::sharedRampController()->stopRamping();
    if (app().mixer()->videoTransition()->isAnimating()) app().mixer()->videoTransition()->stopTransition();
    // The echo transition stops its deck on the next beat and ends the echo
    // four beats later, on timers of its own: they run here.
    advance(10.0);
    for (const char* key : {"MXMidiCrossfadeCuttingMode", "MXMidiHamsterSwitch", "MXTransitionName",
                            "MXAutomaticCrossfadeDuration", "PQVideoCrossfadeModeSeparate", "MXTurntableStopDelay"})
        UserDefaults::standard().removeObject(key);
}

TEST_F(ActionModelRoot, UndefinedKeysWarnWithTheDesignClassNameAndMissingDecksAreSilent) {
    {
        LogCapture log;
        write("turntable1.playPuase", 127);
        EXPECT_EQ(log.lines,
                  std::vector<std::string>{"Warning: setting undefined key \"playPuase\" in QOMidiTurntable"});
    }
    {
        LogCapture log;
        write("turntable3.playPause", 127);
        write("turntable4.playPause", 127);
        EXPECT_TRUE(log.lines.empty());
    }
    {
        LogCapture log;
        write("turntableSelected.playPause", 127);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], "Warning: accessing undefined key \"turntableSelected\" in QOMidiModel");
        EXPECT_FALSE(deck(1).isPlaying());
    }
    {
        // Action keys are write-only.
        LogCapture log;
        EXPECT_TRUE(app().valueForKeyPath("turntable1.playPause").isNil());
        EXPECT_EQ(log.lines,
                  std::vector<std::string>{"Warning: accessing undefined key \"playPause\" in QOMidiTurntable"});
    }
}

TEST_F(ActionModelRoot, KeyPathSetsAndTurntableNumbers) {
    EXPECT_EQ(QOMidiModel::scratchingEventKeyPaths().size(), 21u);
    EXPECT_EQ(QOMidiModel::scratchingControllerKeyPaths().size(), 9u);
    EXPECT_EQ(QOMidiModel::rotaryKeyPaths().size(), 16u);
    EXPECT_TRUE(QOMidiModel::scratchingControllerKeyPaths().count("turntableSelected.pitchBendMove"));
    EXPECT_TRUE(QOMidiModel::scratchingControllerKeyPaths().count("turntable2.scratchingMove"));
    EXPECT_FALSE(QOMidiModel::scratchingControllerKeyPaths().count("turntable.scratchingMove"));
    EXPECT_EQ(QOMidiModel::keyPathsByExpandingTurntableKey({"mixer.crossfade", "turntable.skipRotary"}),
              (KeyPathSet{"mixer.crossfade", "turntable1.skipRotary", "turntable2.skipRotary",
                          "turntableSelected.skipRotary"}));

    auto model = make<QOMidiModel>();
    for (int n : {0, 3, 4, -1}) EXPECT_EQ(model->turntableNumber(n), nullptr) << n;
    EXPECT_EQ(model->turntables().size(), 2u);
    EXPECT_EQ(model->turntableNumber(2)->turntable().get(), &deck(2));
    EXPECT_EQ(model->turntableNumber(1), model->turntableNumber(1));

    Dictionary flags = model->modifierState()->dictionary();
    EXPECT_EQ(flags.size(), 9u);
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(flags.get("modifier" + std::to_string(n)), Value(0));
    model->setValueForKeyPath(Value(127), "modifierState.modifier3");
    EXPECT_EQ(model->modifierState()->objectForKey("modifier3"), Value(127));
}

TEST_F(ActionModelRoot, ValuesConvertOrAreDroppedWithAWarning) {
    // int32 keys truncate toward zero: an on-screen 127.0 is a press, 126.9 is not.
    write("turntable1.playPause", 126.9);
    EXPECT_FALSE(deck(1).isPlaying());
    write("turntable1.playPause", 127.0);
    EXPECT_TRUE(deck(1).isPlaying());

    struct Case {
        const char* name;
        Value value;
    } invalid[] = {
        {"NaN", Value(std::nan(""))},
        {"infinity", Value(std::numeric_limits<double>::infinity())},
        {"nil", Value()},
        {"text", Value(std::string("127"))},
        {"object", Value(make<Effect>())},
    };
    for (const Case& c : invalid) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        app().setValueForKeyPath(c.value, "turntable1.playPause");
        app().setValueForKeyPath(c.value, "mixer.masterLevel");
        EXPECT_TRUE(deck(1).isPlaying());
        EXPECT_EQ(dj().mixer()->masterVolume(), 1.0f);
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_EQ(log.lines[0].rfind("Warning: invalid value ", 0), 0u);
        EXPECT_NE(log.lines[0].find("for key \"playPause\" in QOMidiTurntable"), std::string::npos);
        EXPECT_NE(log.lines[1].find("for key \"masterLevel\" in QOMidiMixer"), std::string::npos);
    }
    // Out of the int32 range: clamped, so a huge number is no press and no crash.
    write("turntable1.playPause", 1e12);
    write("turntable1.selectTool", -1e12);
    EXPECT_TRUE(deck(1).isPlaying());
}

TEST_F(ActionModelRoot, DriverOptionsAndFlagsTakeOnlyDictionaries) {
    auto model = make<QOMidiModel>(Value(Dictionary{{"autodetectSpinning", Value(false)}}));
    Ref<ObservableDictionary> flags = model->modifierState();
    LogCapture log;
    model->setValueForKey(Value(127), "userInfo");
    model->setValueForKey(Value(127), "modifierState");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Warning: setting undefined key \"userInfo\" in QOMidiModel",
                                                   "Warning: setting undefined key \"modifierState\" in QOMidiModel"}));
    EXPECT_EQ(model->userInfo().get("autodetectSpinning"), Value(false));
    EXPECT_EQ(model->modifierState(), flags);
    model->setValueForKey(Value(), "userInfo");
    EXPECT_TRUE(model->userInfo().empty());
    model->setValueForKey(Value(Dictionary{{"highResMax", Value(16383)}}), "userInfo");
    EXPECT_EQ(model->valueForKeyPath("userInfo.highResMax"), Value(16383));
}

TEST_F(ActionModelRoot, TriggerActionPressesOnceAndLeavesHoldsOff) {
    app().triggerAction("turntable1.playPause");
    EXPECT_TRUE(deck(1).isPlaying());
    app().triggerAction("mixer.monitorSplitCueMode");
    EXPECT_FALSE(dj().mixer()->splitCueMode());
    app().triggerAction("application.toggleShowTools");  // a release action also runs once
}

TEST_F(ActionModelRoot, AControllersShiftIsAlsoTheApplicationsButNotTheReverse) {
    auto controller = make<QOMidiModel>();
    write("application.modifier", 0);
    controller->setValueForKeyPath(Value(127), "application.modifier");
    EXPECT_TRUE(controller->modifier());
    EXPECT_TRUE(QOMidiModel::isModifierPressed());
    controller->setValueForKeyPath(Value(0), "application.modifier");
    EXPECT_FALSE(controller->modifier());
    EXPECT_FALSE(QOMidiModel::isModifierPressed());

    write("application.modifier", 127);
    EXPECT_FALSE(controller->modifier());
    EXPECT_EQ(app().valueForKeyPath("application.modifier"), Value(true));
    write("application.modifier", 0);
}

TEST_F(ActionModelRoot, AnInvalidModelClassNameWarnsOnEveryCreationAndMakesTheBaseClass) {
    TempFolder folder;
    ASSERT_TRUE(PropertyList::writeFile(Value(Dictionary{{"QOMidiModelClass", Value(std::string("NoSuchModel"))}}),
                                        folder.path() + "/ApplicationInfo.plist", PropertyList::Format::XML));
    const char* previous = std::getenv("MIXLO_RESOURCES");
    std::string saved = previous ? previous : "";
    ::setenv("MIXLO_RESOURCES", folder.path().c_str(), 1);
    LogCapture log;
    for (int i = 0; i < 2; ++i) {
        Ref<QOMidiModel> model = QOMidiModel::makeMidiModel(Value());
        EXPECT_EQ(model->className(), "QOMidiModel");
    }
    EXPECT_EQ(log.lines, std::vector<std::string>(2, "Warning: invalid midi model class 'NoSuchModel'"));
    if (previous)
        ::setenv("MIXLO_RESOURCES", saved.c_str(), 1);
    else
        ::unsetenv("MIXLO_RESOURCES");
}

TEST_F(ActionModelRoot, ValidationAsksTheLastObjectsValidator) {
    dj().view()->state()->setCanShowTools(false);
    EXPECT_FALSE(app().validateValueForKeyPath(Value(127), "application.toggleShowTools"));
    dj().view()->state()->setCanShowTools(true);
    EXPECT_TRUE(app().validateValueForKeyPath(Value(127), "application.toggleShowTools"));
    EXPECT_FALSE(app().validateValueForKeyPath(Value(0), "application.toggleShowTools"));
    EXPECT_TRUE(app().validateValueForKeyPath(Value(127), "application.playPause"));  // no validator
    EXPECT_FALSE(app().validateValueForKeyPath(Value(127), "turntable3.playPause"));  // nothing there
}

TEST_F(ActionModelRoot, AReleasedControllerModelStopsItsTimersAndSwitchesDeckSlipOff) {
    auto controller = make<QOMidiModel>();
    Ref<QOMidiTurntable> t = controller->turntableNumber(1);
    controller->setValueForKeyPath(Value(127), "turntable1.deckSlip");
    controller->setValueForKeyPath(Value(127), "turntable1.speedPlus");
    EXPECT_TRUE(deck(1).deckSlip());
    float afterPress = deck(1).effect("tempo")->currentValue();
    controller = nullptr;
    EXPECT_FALSE(deck(1).deckSlip());
    EXPECT_FALSE(t->hasKeyDownTimer("tempo"));
    advance(1.0);
    EXPECT_EQ(deck(1).effect("tempo")->currentValue(), afterPress);
}

}  // namespace
}  // namespace mixlo::test
