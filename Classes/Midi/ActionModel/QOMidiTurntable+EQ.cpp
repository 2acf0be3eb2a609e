// SPDX-License-Identifier: GPL-3.0-or-later
// Equaliser, gain, pan and filter: knobs, held plus/minus, kills, resets;
// and recording a sample from the deck.
#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/Midi/ActionModel/MXMidiModelUtilities.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace {
struct Strip {
    const char* effect;
    const char* capitalised;
    float (*convert)(float);
    bool killable;
};

float filterValue(float v) { return MXMidiModelUtilities::valueToStandardInterval(v); }
}  // namespace

void QOMidiTurntable::describeEQActions(Keys& keys) {
    static const Strip strips[] = {
        {"lowEQ", "LowEQ", &MXMidiModelUtilities::valueToEQInterval, true},
        {"midEQ", "MidEQ", &MXMidiModelUtilities::valueToEQInterval, true},
        {"highEQ", "HighEQ", &MXMidiModelUtilities::valueToEQInterval, true},
        {"gain", "Gain", &MXMidiModelUtilities::valueToGainInterval, false},
        {"pan", "Pan", &MXMidiModelUtilities::valueToPanInterval, false},
        {"filter", "Filter", &filterValue, false},
    };
    for (const Strip& s : strips) {
        std::string name = s.effect;
        auto convert = s.convert;
        if (name == "filter") {
            keys.real(name, [](QOMidiTurntable& t, float v) {
                Ref<Effect> e = t.turntable()->effect("filter");
                double x = MXMidiModelUtilities::valueToStandardInterval(v);
                double d = e->defaultValue();
                // A filter knob near its centre rests exactly on the neutral value.
                if (d - 0.04 <= x && x <= d + 0.04) x = d;
                e->setCurrentValue(static_cast<float>(x));
            });
        } else {
            keys.real(name, [name, convert](QOMidiTurntable& t, float v) {
                t.turntable()->effect(name)->setCurrentValue(convert(v));
            });
        }
        keys.integer(name + "Plus", [name](QOMidiTurntable& t, std::int32_t v) { t.effectPlusMinus(v, name, 0.2f); })
            .integer(name + "Minus", [name](QOMidiTurntable& t, std::int32_t v) { t.effectPlusMinus(v, name, -0.2f); })
            .integer(std::string("reset") + s.capitalised, [name](QOMidiTurntable& t, std::int32_t v) {
                if (v == 127) t.turntable()->effect(name)->reset();
            });
        if (s.killable)
            keys.integer(name + "Kill", [name](QOMidiTurntable& t, std::int32_t v) { t.setKillValue(v, name); });
    }
    keys.integer("resetAllEffects",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     if (v == 127) t.turntable()->resetAll();
                 })
        .integer("recordSample", &QOMidiTurntable::setRecordSample);
}

void QOMidiTurntable::setRecordSample(std::int32_t v) {
    Turntable& d = *turntable_;
    if (v != 127) {
        if (!recordStartedDeck_ && !d.valueForKeyPath("recorder.isRecording").boolValue()) return;
        d.setValueForKeyPath(Value(false), "recorder.isRecording");
        if (!isPlaying_) d.setIsPlaying(false);
        recordStartedDeck_ = false;
        return;
    }
    isPlaying_ = d.isPlaying();
    if (!d.isPlaying()) d.setIsPlaying(true);
    // The translated name is a path component: keep it inside the documents folder.
    std::string name = QOAppUtilities::fileNameFromString(localizedString("Sample")).value_or("Sample");
    auto path = QOAppUtilities::fileNameWithAppenededSuffixIfItAlreadyExists(
        AppFolders::documents() + "/" + name + ".aif", true);
    if (!path) {
        log("Error: %@", std::string("no free name for a recorded sample"));
        if (!isPlaying_) d.setIsPlaying(false);
        return;
    }
    recordStartedDeck_ = true;
    float t = d.currentAudioTime();
    d.setValueForKeyPath(Value(*path), "recorder.destinationPath");
    d.setValueForKeyPath(Value(t), "recorder.recordingStartTime");
    d.setValueForKeyPath(Value(true), "recorder.isRecording");
}

}  // namespace mixlo
