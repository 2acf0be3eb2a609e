// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/Catalogue/FXNameTransformer.h"

#include <map>

#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace {

// The name shown for every effect type, packed or not.
const std::map<std::string, std::string, std::less<>>& displayNames() {
    static const std::map<std::string, std::string, std::less<>> names = {
        {"BCDelay", "Echo"},
        {"QODelay", "Echo"},
        {"QOChorusFlanger", "Flanger"},
        {"QOPhaser", "Phaser"},
        {"BCFlanger", "Flanger"},
        {"BCPhaser", "Phaser"},
        {"BCLowPassFilter", "Lowpass Filter"},
        {"BCHighPassFilter", "Highpass Filter"},
        {"SVTempoGate", "Gate"},
        {"SVSampleRateReducer", "Bit Crusher"},
        {"AUCAReverb", "Reverb"},
        {"TQPowercontrolX1", "Phaser"},
        {"TQDoinkItX1", "Flanger"},
        {"TQPitchDelayXX3", "Echo"},
        {"TQTestFX", "TQ Test FX 1"},
        {"TQTestFX2", "TQ Test FX 2"},
        {"TQPitchpass", "Sweep Delay"},
        {"TQStutterDelay", "Stutter Delay"},
        {"TQQuackQuack", "Quack Delay"},
        {"TQPitchLooper", "Pitch Looper"},
        {"TQCaveDrop", "Cave Drop"},
        {"TQSpacedIllusion", "Spaced Illusion"},
        {"TQTonalizer", "Tonalizer"},
        {"TQSiren", "Siren"},
        {"TQDynaDrive", "Guitar Amp"},
        {"TQGressor", "Gressor"},
        {"TQWobbelPass", "Warp"},
        {"TQWobbelbass", "Wobble"},
        {"TQHinkNHonk", "Beatwobble"},
        {"TQReverb", "Reverb Hall"},
        {"TQReverbTurnItOff", "Reverb Freeze"},
        {"TQRaumzeit", "Time Travel"},
        {"TQRaumzeitRecapture", "Time Travel"},
        {"TQComplexer", "Complexer"},
        {"TQComplexerRecapture", "Complexer"},
        {"TQSlowUp", "Space Hop"},
        {"TQSlowUpRecapture", "Space Hop"},
        {"TQTripppleTrap", "Trippple Trap"},
        {"TQTripppleTrapRecapture", "Trippple Trap"},
        {"TQTurnaround", "Flip"},
        {"TQTurnaroundRecapture", "Flip"},
        {"TQUngUng", "Uhnk Uhnk"},
        {"TQUngUngRecapture", "Uhnk Uhnk"},
        {"TQSnareGun", "Snare Gun"},
        {"TQSnareGunRecapture", "Snare Gun"},
        {"TQBassGun", "Bass Gun"},
        {"TQBassGunRecapture", "Bass Gun"},
        {"TQWakeUp", "Wake Up"},
        {"TQWakeUpRecapture", "Wake Up"},
        {"TQPowercontrol", "Deep Phaser"},
        {"TQToleranz", "Zeitgeist"},
        {"TQUpToHold", "Tone Hold"},
        {"TQDoinkIt", "Magnetizer"},
        {"TQJumpALot", "Tremolizer"},
        {"TQOctavius", "Octavius"},
        {"TQAutoMat", "AutoMat"},
        {"TQLooperDefault", "Looper"},
        {"TQGateLooper", "Gate Masher"},
        {"TQAutoDouble", "Chromatic"},
        {"TQBitchLooper", "Freestyle"},
        {"TQDecay", "UFO"},
        {"TQRetrigga", "Shuffle"},
        {"TQLoopdown", "Down Looper"},
        {"TQPanLooperNoPreset", "Pan Looper"},
        {"TQReactor", "Reactor"},
        {"TQBeatfollowVerb", "Beatverb"},
        {"TQDictatorVoice", "Deformer"},
        {"TQScratch", "Scratcher"},
        {"TQFilterMachine", "Filter Machine"},
        {"TQSylvester", "Space Flanger"},
        {"TQVowelLfo", "Vowel LFO"},
        {"TQJaiJaiJaJa", "JaiJaiJaJa"},
        {"TQAddverb", "Reverb"},
        {"TQAutoFreeze", "AutoFreeze"},
        {"TQListenRing", "Dentist"},
        {"TQStandarte", "Gate Panner"},
        {"TQBumbleBeeRecapture", "Bumble Bee"},
    };
    return names;
}

// Shown as it stands in every language.
constexpr std::string_view kUnlocalisedName = "Shuffle";

}  // namespace

MIXLO_DEFINE_CLASS(FXNameTransformer, ValueTransformer) {}

Value FXNameTransformer::transformedValue(const Value& value) const {
    if (!value.isString()) return Value();
    auto it = displayNames().find(value.stringValue());
    if (it == displayNames().end()) return Value("Unknown");
    if (it->second == kUnlocalisedName) return Value(it->second);
    return Value(localizedString(it->second));
}

}  // namespace mixlo
