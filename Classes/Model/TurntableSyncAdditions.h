// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/runtime/Value.h"

namespace mixlo {

class Turntable;

// Beat, down-beat and onset searches on a deck's track analysis. The
// argument-less forms search around the deck's play position
// (`currentAudioTime`); every form answers the time itself when the deck has
// no such element within 5 s (or no song, or no analysis). Main thread.
class TurntableSyncAdditions {
public:
    static Value beatsArray(Turntable& turntable);      // the song's normalizedBeats
    static Value onsetsArray(Turntable& turntable);     // the song's onsets
    static Value downBeatsArray(Turntable& turntable);  // rebuilt on every call

    static float closestDownBeatForTime(Turntable& turntable, float time, std::int32_t flag);
    static float closestBeatForTime(Turntable& turntable, float time, std::int32_t flag);
    static float closestOnsetForTime(Turntable& turntable, float time, std::int32_t flag);

    static float closestDownBeat(Turntable& turntable);
    static float closestDownBeatPrevious(Turntable& turntable);
    static float closestDownBeatPreviousOrEqual(Turntable& turntable);
    static float closestDownBeatNext(Turntable& turntable);
    static float closestDownBeatNextOrEqual(Turntable& turntable);

    static float closestBeat(Turntable& turntable);
    static float closestBeatPrevious(Turntable& turntable);
    static float closestBeatPreviousOrEqual(Turntable& turntable);
    static float closestBeatNext(Turntable& turntable);
    static float closestBeatNextOrEqual(Turntable& turntable);

    static float closestOnset(Turntable& turntable);
    static float closestOnsetPrevious(Turntable& turntable);
    static float closestOnsetPreviousOrEqual(Turntable& turntable);
    static float closestOnsetNext(Turntable& turntable);
    static float closestOnsetNextOrEqual(Turntable& turntable);
};

}  // namespace mixlo
