// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "Classes/Effects/Engine/TQAbstractFX.h"

namespace mixlo {

// The effects the catalogue offers over the engine, each a unit class that
// fixes an engine effect type, a preset (the resource
// "Effect Presets/<preset>.tqx", or none) and its class defaults: knob,
// wet/dry amount and the slice arranger's re-capture switch.
//   X(class, type, preset, default knob, default wet/dry, recapture)
// The low-pass filter, which also scales its knob, is declared below.
// clang-format off
#define MIXLO_TQ_PRESET_CLASSES(X) \
    X(TQHighPassFilter, 0, "HighPassX1", 0.5f, 1.0f, false) \
    X(TQWobbelPass, 0, "WobbelPass", 0.5f, 1.0f, false) \
    X(TQWobbelbass, 0, "Wobbelbass", 0.5f, 1.0f, false) \
    X(TQFilterMachine, 1, "FilterMachine", 1.0f, 1.0f, false) \
    X(TQHinkNHonk, 1, "HinkNHonk", 1.0f, 1.0f, false) \
    X(TQSylvester, 1, "Sylvester", 0.5f, 1.0f, false) \
    X(TQToleranz, 2, "Toleranz", 1.0f, 1.0f, false) \
    X(TQAutoFreeze, 3, "AutoFreeze", 0.5f, 1.0f, false) \
    X(TQDynaDrive, 5, "DynaDrive", 0.5f, 1.0f, false) \
    X(TQGressor, 5, "gressor", 0.5f, 1.0f, false) \
    X(TQAutoMat, 7, "AutoMat", 0.5f, 1.0f, false) \
    X(TQGateLooper, 7, "GateLooper", 0.65f, 1.0f, false) \
    X(TQLooperDefault, 7, "LooperDefault", 0.25f, 0.5f, false) \
    X(TQLoopdown, 8, "Loopdown", 0.5f, 1.0f, false) \
    X(TQPanLooperNoPreset, 8, nullptr, 0.5f, 1.0f, false) \
    X(TQPowercontrol, 10, "powercontrol", 1.0f, 1.0f, false) \
    X(TQPowercontrolX1, 10, "powercontrolX1", 0.0f, 1.0f, false) \
    X(TQTestFX, 10, "FullPhaser", 0.5f, 1.0f, false) \
    X(TQTestFX2, 10, "Stage8", 0.5f, 1.0f, false) \
    X(TQPitchDelayXX3, 11, "Pitch DelayXX3", 0.5f, 1.0f, false) \
    X(TQPitchpass, 11, "Pitchpass", 1.0f, 1.0f, false) \
    X(TQQuackQuack, 11, "QuackQuack", 1.0f, 1.0f, false) \
    X(TQStutterDelay, 11, "StutterDelay", 1.0f, 1.0f, false) \
    X(TQAutoDouble, 12, "AutoDouble", 0.5f, 0.5f, false) \
    X(TQBitchLooper, 12, "BitchLooper", 0.25f, 0.5f, false) \
    X(TQDecay, 12, "Decay", 0.0f, 0.5f, false) \
    X(TQPitchLooper, 12, "PitchLooper", 0.5f, 1.0f, false) \
    X(TQRetrigga, 12, "Retrigga", 0.0f, 1.0f, false) \
    X(TQBeatfollowVerb, 13, "BeatfollowVerb", 1.0f, 1.0f, false) \
    X(TQReactor, 13, "Reactor", 0.0f, 1.0f, false) \
    X(TQAddverb, 14, "Addverb", 0.75f, 1.0f, false) \
    X(TQReverb, 14, nullptr, 0.5f, 1.0f, false) \
    X(TQReverbTurnItOff, 14, "TurnItOff", 0.5f, 1.0f, false) \
    X(TQListenRing, 16, "Listen Ring", 0.5f, 1.0f, false) \
    X(TQSiren, 16, "Siren", 0.5f, 1.0f, false) \
    X(TQBassGun, 17, "BassGun", 0.0f, 1.0f, false) \
    X(TQBassGunRecapture, 17, "BassGun", 0.5f, 1.0f, true) \
    X(TQBumbleBeeRecapture, 17, "BumbleBee", 0.5f, 1.0f, true) \
    X(TQComplexer, 17, "complexer", 0.0f, 1.0f, false) \
    X(TQComplexerRecapture, 17, "complexer", 0.5f, 1.0f, true) \
    X(TQRaumzeit, 17, "Raumzeit", 0.5f, 1.0f, false) \
    X(TQRaumzeitRecapture, 17, "Raumzeit", 0.0f, 1.0f, true) \
    X(TQSlowUp, 17, "Slow Up", 0.5f, 1.0f, false) \
    X(TQSlowUpRecapture, 17, "Slow Up", 0.0f, 1.0f, true) \
    X(TQSnareGun, 17, "SnareGun", 0.5f, 1.0f, false) \
    X(TQSnareGunRecapture, 17, "SnareGun", 0.5f, 1.0f, true) \
    X(TQTripppleTrap, 17, "TripppleTrap", 0.5f, 1.0f, false) \
    X(TQTripppleTrapRecapture, 17, "TripppleTrap", 0.5f, 1.0f, true) \
    X(TQTurnaround, 17, "Turnaround", 0.5f, 1.0f, false) \
    X(TQTurnaroundRecapture, 17, "Turnaround", 0.5f, 1.0f, true) \
    X(TQUngUng, 17, "UngUng", 0.75f, 1.0f, false) \
    X(TQUngUngRecapture, 17, "UngUng", 0.5f, 1.0f, true) \
    X(TQWakeUp, 17, "WakeUp", 0.0f, 1.0f, false) \
    X(TQWakeUpRecapture, 17, "WakeUp", 0.5f, 1.0f, true) \
    X(TQCaveDrop, 18, "cavedrop", 0.5f, 1.0f, false) \
    X(TQSpacedIllusion, 18, "SpacedIllusion", 0.5f, 1.0f, false) \
    X(TQStandarte, 19, "Standarte", 0.6f, 1.0f, false) \
    X(TQDoinkIt, 20, "DoinkIt", 0.9f, 1.0f, false) \
    X(TQDoinkItX1, 20, "DoinkIt", 0.0f, 1.0f, false) \
    X(TQJumpALot, 20, "JumpALotNoFadeOut", 0.9f, 1.0f, false) \
    X(TQOctavius, 20, "Octavius", 0.5f, 1.0f, false) \
    X(TQTonalizer, 20, "Tonalizer", 1.0f, 1.0f, false) \
    X(TQUpToHold, 20, "UpToHold", 0.5f, 1.0f, false) \
    X(TQDictatorVoice, 21, "Dictator Voice", 1.0f, 1.0f, false) \
    X(TQScratch, 21, "Scratch", 0.5f, 0.8f, false) \
    X(TQJaiJaiJaJa, 23, "JaiJaiJaJa", 0.5f, 1.0f, false) \
    X(TQVowelLfo, 23, "vowelLfo", 0.5f, 1.0f, false)

// clang-format on

#define MIXLO_TQ_DECLARE_PRESET_CLASS(Name, type, preset, knob, wetDry, recapture)                 \
    class Name : public TQAbstractFX {                                                             \
        MIXLO_OBJECT(Name)                                                                         \
    public:                                                                                        \
        bool initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) override; \
    };
MIXLO_TQ_PRESET_CLASSES(MIXLO_TQ_DECLARE_PRESET_CLASS)
#undef MIXLO_TQ_DECLARE_PRESET_CLASS

// Its knob covers 0..0.86 of the engine's knob range. The knob reads back as
// it was set, so that a tempo change (which re-sends the knob) does not scale
// it again.
class TQLowPassFilter : public TQAbstractFX {
    MIXLO_OBJECT(TQLowPassFilter)
public:
    static constexpr float kKnobRange = 0.86f;
    bool initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) override;
    void setParameterValue(float value) override;
    float parameterValue() const override { return knob_.load(std::memory_order_relaxed); }

private:
    std::atomic<float> knob_{0.0f};
};

// One preset class as data.
struct TQPresetClass {
    const ClassInfo& (*classInfo)();
    std::int32_t type;
    const char* preset;  // null: no preset
    float defaultParameterValue;
    float defaultWetDryValue;
    bool recaptureEnabled;
};

// The 68 preset classes.
std::span<const TQPresetClass> tqPresetClasses();

}  // namespace mixlo
