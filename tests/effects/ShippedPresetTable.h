// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped effect presets with the property each one's description
// promises, and that property read from a running effect: shared by the
// slot tests and the tests that play the presets on a deck.
#pragma once

#include <string>
#include <vector>

#include "MixloTestPaths.h"
#include "effects/TQEffect.h"
#include "effects/TQFilterBank.h"
#include "effects/TQMixloEffectInterface.h"
#include "effects/TQPanLooper.h"
#include "effects/TQPitchDelayT.h"
#include "effects/TQPitchLooperWhirlon.h"
#include "effects/TQSliceArranger.h"
#include "effects/TQStutter.h"
#include "effects/TQTapeStopper.h"
#include "effects/TQTransientLooper.h"
#include "effects/TQTriggerLooper.h"

namespace mixlo::test {

inline std::string presetPath(const std::string& name) {
    return std::string(MIXLO_TEST_BINARY_DIR) + "/bundle/resources/Effect Presets/" + name + ".tqx";
}

// One row per shipped preset: its effect type and the property its
// description promises: an LFO period in beats, an echo in frames, or the
// length of a segment (the first slice step) in beats.
struct Shipped {
    const char* name;
    int type;
    double lfoBeats;             // 0: no synced LFO
    double echoFrames;           // 0: no fixed echo
    double segmentBeats;         // 0: no segments
    const char* note = nullptr;  // the text of the first parameter at knob 0
    double loopBeats = 0;        // 0: no loop
    double echoBeats = 0;        // 0: no synced echo
};
// clang-format off
inline const Shipped kShipped[] = {
    // name                type lfo  echo  segment  note     loop
    {"HighPassX1",          0,  0,   0,    0},
    {"LowPassX1",           0,  0,   0,    0},
    {"WobbelPass",          0,  1,   0,    0},
    {"Wobbelbass",          0,  2,   0,    0},
    {"AutoFreeze",          3,  4,   1116, 0},
    {"powercontrol",        10, 4,   0,    0},
    {"powercontrolX1",      10, 0,   0,    0},
    {"FullPhaser",          10, 2,   0,    0},
    {"Stage8",              10, 1,   0,    0},
    {"BassGun",             17, 0,   0,    0.25},
    {"SnareGun",            17, 0,   0,    0.5},
    {"Turnaround",          17, 0,   0,    0.5},
    {"BumbleBee",           17, 0,   0,    0.25},
    {"complexer",           17, 0,   0,    1.0 / 3},
    {"Raumzeit",            17, 0,   0,    1.5},
    {"Slow Up",             17, 0,   0,    0.5},
    {"TripppleTrap",        17, 0,   0,    0.75},
    {"UngUng",              17, 0,   0,    0.5},
    {"WakeUp",              17, 0,   0,    0.75},
    {"DoinkIt",             20, 0,   0,    0,       "C0"},
    {"JumpALotNoFadeOut",   20, 2,   0,    0},
    {"Octavius",            20, 0,   0,    0,       "C1"},
    {"Tonalizer",           20, 0,   0,    0,       "G1"},
    {"UpToHold",            20, 0,   0,    0,       "D1"},
    {"AutoDouble",          12, 0,   0,    0,       nullptr, 1},
    {"BitchLooper",         12, 0,   0,    0,       nullptr, 0.5},
    {"Decay",               12, 0,   0,    0,       nullptr, 1},
    {"PitchLooper",         12, 0,   0,    0,       nullptr, 2},
    {"Retrigga",            12, 0,   0,    0,       nullptr, 0.5},
    {"Pitch DelayXX3",      11, 0,   0,    0,       nullptr, 0,   0.5},
    {"Pitchpass",           11, 0,   0,    0,       nullptr, 0,   1},
    {"QuackQuack",          11, 0,   0,    0,       nullptr, 0,   0.5},
    {"StutterDelay",        11, 0,   0,    0,       nullptr, 0,   0.25},
    {"AutoMat",             7,  0,   0,    0,       nullptr, 0.5},
    {"GateLooper",          7,  0.5, 0,    0,       nullptr, 0.25},
    {"LooperDefault",       7,  0,   0,    0,       nullptr, 1},
    {"Listen Ring",         16, 0,   0,    0,       "54.00"},
    {"Siren",               16, 2,   0,    0},
    {"Dictator Voice",      21, 0,   0,    0,       nullptr, 1},
    {"Scratch",             21, 0,   0,    0,       nullptr, 2},
    {"Standarte",           19, 0,   0,    0,       nullptr, 0.25},
    {"Loopdown",            8,  0,   0,    0,       nullptr, 1},
    {"cavedrop",            18, 0,   0,    0,       nullptr, 0,   0.5},
    {"SpacedIllusion",      18, 0,   0,    0,       nullptr, 0,   1},
    {"BeatfollowVerb",      13, 0,   0,    0,       nullptr, 1},
    {"Reactor",             13, 0,   0,    0,       nullptr, 0.5},
};
// clang-format on

// The facade types whose engine effect is built.
inline std::vector<int> builtTypes() {
    std::vector<int> types;
    for (int type = 0; type < 24; ++type)
        if (createEffectEngine(type, kSessionSampleRate)) types.push_back(type);
    return types;
}

// The loop, period, segment or hold length a looper runs with, in frames (0
// for an effect that is no looper).
inline double loopFrames(const TQEffect& effect) {
    if (auto* pitch = dynamic_cast<const TQPitchLooperWhirlon*>(&effect)) return pitch->loopLength();
    if (auto* trigger = dynamic_cast<const TQTriggerLooper*>(&effect)) return trigger->loopLength();
    if (auto* tape = dynamic_cast<const TQTapeStopper*>(&effect)) return tape->period();
    if (auto* stutter = dynamic_cast<const TQStutter*>(&effect)) return stutter->segmentLength();
    if (auto* pan = dynamic_cast<const TQPanLooper*>(&effect)) return pan->loopLength();
    if (auto* holds = dynamic_cast<const TQTransientLooper*>(&effect))
        return holds->holdFrames(effect.parameterValue(1));
    return 0;
}

// The first echo of a delay, in frames: the pitch delay's delay field less its
// heads' offset of 1024 frames, or the filter bank's second tap (0 for an
// effect that is no delay).
inline double echoFrames(const TQEffect& effect) {
    if (auto* delay = dynamic_cast<const TQPitchDelayT*>(&effect)) return delay->delayField(0) - 1024.0;
    if (auto* bank = dynamic_cast<const TQFilterBank*>(&effect)) return bank->tapDelay(1);
    return 0;
}

}  // namespace mixlo::test
