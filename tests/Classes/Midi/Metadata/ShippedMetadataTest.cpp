// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped metadata and names against the real action model and DJ model,
// and on-screen controls showing the DJ-model state of their actions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/Metadata/QOMidiModelKeyPathTransformer.h"
#include "Classes/Midi/Metadata/QOMidiModelMetadata.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/MXModelViewUtilities.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "MixloTestPaths.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/StringTable.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace test {

// A control with a key the binding writes and reads.
class ShownControl : public Object {
    MIXLO_OBJECT(ShownControl)
public:
    Value value() const { return value_; }
    void setValue(Value v) { setAndNotify(value_, std::move(v), "value"); }

private:
    Value value_;
};

}  // namespace test

MIXLO_DEFINE_CLASS(test::ShownControl, Object) {
    builder.property("value", &test::ShownControl::value, &test::ShownControl::setValue);
}

namespace test {
namespace {

const std::string kShipped = MIXLO_SOURCE_DIR "/resources/MidiModelMetadata.plist";

// The resources of the source tree, as they are committed.
class ShippedMetadata : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* r = std::getenv("MIXLO_RESOURCES")) previous = r;
        ::setenv("MIXLO_RESOURCES", MIXLO_SOURCE_DIR "/resources", 1);
    }
    void TearDown() override {
        if (previous)
            ::setenv("MIXLO_RESOURCES", previous->c_str(), 1);
        else
            ::unsetenv("MIXLO_RESOURCES");
    }
    std::optional<std::string> previous;
};

// An anonymous key path made concrete for deck 1.
std::string forDeckOne(const std::string& anonymous) {
    return MXModelViewUtilities::keyPathFromAnonymousKeyPath(anonymous, std::string("1"));
}

TEST_F(ShippedMetadata, EveryRecordNamesAnActionAndDJModelValuesThatExist) {
    Value file = PropertyList::readFile(kShipped);
    ASSERT_EQ(file.kind(), Value::Kind::Dictionary);
    // An independent reader takes the file as it stands.
    TempFolder temp;
    commandOutput("plistutil -i '" + kShipped + "' -o '" + (temp / "binary.plist") + "' -f bin");
    EXPECT_EQ(PropertyList::readFile(temp / "binary.plist"), file);

    QOMidiModel& actions = QOMidiModel::applicationMidiModel();
    MXModel& model = MXModel::sharedMXModel();
    LogCapture log;
    int states = 0, values = 0;
    for (const auto& [anonymous, entry] : file.dictionaryValue()) {
        SCOPED_TRACE(anonymous);
        ASSERT_EQ(entry.kind(), Value::Kind::Dictionary);
        const std::string action = forDeckOne(anonymous);
        const auto dot = action.rfind('.');
        Value owner = actions.valueForKeyPath(action.substr(0, dot));
        ASSERT_NE(owner.object(), nullptr);
        EXPECT_NE(owner.object()->classInfo().property(action.substr(dot + 1)), nullptr) << "no such action";

        Ref<QOMidiModelMetadata> m = QOMidiModelMetadata::metadataForMidiModelKeyPath(action);
        ASSERT_NE(m, nullptr);
        const std::string type = m->controlType().value_or("");
        EXPECT_TRUE(type == "button-toggle" || type == "button-hold" || type == "control" || type == "button") << type;
        EXPECT_TRUE(m->modelStateKeyPath() || m->modelValueKeyPath()) << "a record shows nothing";
        if (auto state = m->modelStateKeyPath()) {
            ++states;
            EXPECT_TRUE(model.valueForKeyPath(*state).isNumber()) << *state;
        }
        if (auto value = m->modelValueKeyPath()) {
            ++values;
            EXPECT_TRUE(model.valueForKeyPath(*value).isNumber()) << *value;
            EXPECT_EQ(type, "control");
        }
    }
    EXPECT_GT(states, 50);
    EXPECT_GT(values, 10);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// A control at x (0…1) and the DJ-model value its action sets show the same
// position, the other way round where the record says it is flipped: what
// soft takeover and the feedback path rely on.
TEST_F(ShippedMetadata, ControlsAndTheirModelValuesRunTheWayTheRecordsSay) {
    Value file = PropertyList::readFile(kShipped);
    QOMidiModel& actions = QOMidiModel::applicationMidiModel();
    MXModel& model = MXModel::sharedMXModel();
    LogCapture log;
    for (const auto& [anonymous, entry] : file.dictionaryValue()) {
        Ref<QOMidiModelMetadata> m = QOMidiModelMetadata::metadataForMidiModelKeyPath(forDeckOne(anonymous));
        auto path = m->modelValueKeyPath();
        if (!path) continue;
        const Value before = model.valueForKeyPath(*path);
        for (double x : {0.2, 0.8}) {
            SCOPED_TRACE(anonymous + " at " + std::to_string(x));
            actions.setValueForKeyPath(Value(x * 127.0), forDeckOne(anonymous));
            float shown =
                MXModelViewUtilities::viewValueForModelValue(model.valueForKeyPath(*path).floatValue(), *path);
            if (m->modelValueIsFlipped()) shown = 1.0f - shown;
            EXPECT_NEAR(shown, x, 0.05);
        }
        model.setValueForKeyPath(before, *path);
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// A deck button shows what pressing it changes: a hold button is on while
// held and off after, a toggle has flipped after each press and release.
// Deck 1 plays a song past its eight cue points. Jog touches take scratch
// events, not numbers, and are left to the jog tests.
TEST_F(ShippedMetadata, DeckButtonsShowWhatTheirActionsChange) {
    struct AtStartPosition : TurntableAudioTimeDelegate {
        float currentAbsoluteTimeForTurntable(Turntable& t) override { return t.startPosition(); }
    } playhead;
    Value file = PropertyList::readFile(kShipped);
    QOMidiModel& actions = QOMidiModel::applicationMidiModel();
    MXModel& model = MXModel::sharedMXModel();
    Turntable& deck = *model.turntable1();
    deck.song()->setDuration(60.0f);
    deck.song()->setLoadingSuccess(true);
    for (int n = 1; n <= 8; ++n) deck.song()->setCuePoint(static_cast<float>(n * 5), n);
    deck.setAudioTimeDelegate(&playhead);
    deck.setStartPosition(55.0f);
    deck.setIsPlaying(true);
    LogCapture log;
    int checked = 0;
    for (const auto& [anonymous, entry] : file.dictionaryValue()) {
        const std::string action = forDeckOne(anonymous);
        Ref<QOMidiModelMetadata> m = QOMidiModelMetadata::metadataForMidiModelKeyPath(action);
        const std::string type = m->controlType().value_or("");
        auto state = m->modelStateKeyPath();
        if (!anonymous.starts_with("turntable.") || !state || (type != "button-hold" && type != "button-toggle") ||
            QOMidiModel::scratchingEventKeyPaths().contains(action))
            continue;
        SCOPED_TRACE(anonymous);
        ++checked;
        deck.setLooping(false);
        deck.setStartPosition(55.0f);
        auto shown = [&] { return model.valueForKeyPath(*state).boolValue() != m->modelStateIsFlipped(); };
        // Filter sweeps and echo tails run on timers.
        auto press = [&](int value) {
            actions.setValueForKeyPath(Value(value), action);
            RunLoop::main().advance(2.0);
            return shown();
        };
        const bool before = shown();
        const bool held = press(127);
        const bool released = press(0);
        if (type == "button-hold") {
            EXPECT_TRUE(held && !released) << "held " << held << ", released " << released;
        } else {
            EXPECT_NE(released, before);
            press(127);
            EXPECT_EQ(press(0), before);
        }
    }
    deck.setIsPlaying(false);
    deck.setAudioTimeDelegate(nullptr);
    EXPECT_GT(checked, 40);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(ShippedMetadata, EveryActionHasAName) {
    std::ifstream vocabulary(MIXLO_ACTION_VOCABULARY);
    std::string line;
    int named = 0;
    while (std::getline(vocabulary, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::optional<std::string> identifier;
        const std::string anonymous = MXModelViewUtilities::anonymousKeyPathForKeyPath(line, &identifier);
        EXPECT_TRUE(
            localizedStringIfPresent(identifier ? anonymous : line, QOMidiModelKeyPathTransformer::kStringTable))
            << line;
        ++named;
    }
    EXPECT_GT(named, 500);
    auto names = ValueTransformer::valueTransformer<QOMidiModelKeyPathTransformer>();
    EXPECT_EQ(names->transformedValue(Value("turntable2.playPause"), true, "Deck"), Value("Play/Pause (Deck 2)"));
    EXPECT_EQ(names->transformedValue(Value("turntable1")), Value("Deck 1"));
    EXPECT_EQ(names->transformedValue(Value("mixer.crossfade")), Value("Crossfader"));
}

TEST_F(ShippedMetadata, BoundControlsShowTheStateOfTheirActions) {
    MXModel& model = MXModel::sharedMXModel();
    Turntable& deck = *model.turntable1();
    deck.setIsPlaying(false);
    deck.song()->setDuration(60.0f);
    deck.song()->setLoadingSuccess(true);
    QOTMidiModelController controller(Ref<Object>(&QOMidiModel::applicationMidiModel()), Ref<Object>(&model));
    controller.setStateKeyPathSource(&QOMidiModelMetadata::stateKeyPathForBinding);

    auto play = make<ShownControl>();
    controller.bindKey(play.get(), "value", "turntable1.playPause", false);
    EXPECT_EQ(play->value().boolValue(), false);
    deck.setIsPlaying(true);
    EXPECT_EQ(play->value().boolValue(), true) << "turntable1.isPlaying";
    deck.setIsPlaying(false);
    EXPECT_EQ(play->value().boolValue(), false);

    // A continuous control shows the value its action sets.
    auto fader = make<ShownControl>();
    model.mixer()->setMasterCrossfade(0.25f);
    controller.bindKey(fader.get(), "value", "mixer.crossfade", true);
    EXPECT_FLOAT_EQ(fader->value().floatValue(), 0.25f);
    model.mixer()->setMasterCrossfade(0.75f);
    EXPECT_FLOAT_EQ(fader->value().floatValue(), 0.75f);
    fader->setValue(Value(0.5));  // the user moves it: the action runs
    EXPECT_FLOAT_EQ(model.mixer()->masterCrossfade(), 0.5f);

    // An action without metadata shows nothing.
    auto skip = make<ShownControl>();
    controller.bindKey(skip.get(), "value", "turntable1.skipForward", false);
    EXPECT_TRUE(skip->value().isNil());
    controller.unbindFromMidiModel(*play);
    controller.unbindFromMidiModel(*fader);
    controller.unbindFromMidiModel(*skip);
}

}  // namespace
}  // namespace test
}  // namespace mixlo
