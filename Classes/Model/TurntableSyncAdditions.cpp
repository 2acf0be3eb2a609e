// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/TurntableSyncAdditions.h"

#include "Classes/Model/QOSyncUtilities.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

Value TurntableSyncAdditions::beatsArray(Turntable& turntable) {
    const Ref<Song> song = turntable.song();
    return song ? song->normalizedBeats() : Value();
}

Value TurntableSyncAdditions::onsetsArray(Turntable& turntable) {
    const Ref<Song> song = turntable.song();
    return song ? song->onsets() : Value();
}

Value TurntableSyncAdditions::downBeatsArray(Turntable& turntable) {
    const Ref<Song> song = turntable.song();
    if (!song) return Value();
    const std::int64_t first = song->normalizedFirstDownBeatIndex();
    return QOSyncUtilities::downBeatsFromArray(song->normalizedBeats(),
                                               first < 0 ? 0 : static_cast<std::uint64_t>(first),
                                               song->normalizedTimeSignatureIndex());
}

float TurntableSyncAdditions::closestDownBeatForTime(Turntable& turntable, float time, std::int32_t flag) {
    return QOSyncUtilities::nearestTimeInArray(downBeatsArray(turntable), flag, time);
}

float TurntableSyncAdditions::closestBeatForTime(Turntable& turntable, float time, std::int32_t flag) {
    return QOSyncUtilities::nearestTimeInArray(beatsArray(turntable), flag, time);
}

float TurntableSyncAdditions::closestOnsetForTime(Turntable& turntable, float time, std::int32_t flag) {
    return QOSyncUtilities::nearestTimeInArray(onsetsArray(turntable), flag, time);
}

float TurntableSyncAdditions::closestDownBeat(Turntable& t) {
    return closestDownBeatForTime(t, t.currentAudioTime(), QOSyncSearchNearest);
}
float TurntableSyncAdditions::closestDownBeatPrevious(Turntable& t) {
    return closestDownBeatForTime(t, t.currentAudioTime(), QOSyncSearchPrevious);
}
float TurntableSyncAdditions::closestDownBeatPreviousOrEqual(Turntable& t) {
    return closestDownBeatForTime(t, t.currentAudioTime(), QOSyncSearchPreviousOrEqual);
}
float TurntableSyncAdditions::closestDownBeatNext(Turntable& t) {
    return closestDownBeatForTime(t, t.currentAudioTime(), QOSyncSearchNext);
}
float TurntableSyncAdditions::closestDownBeatNextOrEqual(Turntable& t) {
    return closestDownBeatForTime(t, t.currentAudioTime(), QOSyncSearchNextOrEqual);
}

float TurntableSyncAdditions::closestBeat(Turntable& t) {
    return closestBeatForTime(t, t.currentAudioTime(), QOSyncSearchNearest);
}
float TurntableSyncAdditions::closestBeatPrevious(Turntable& t) {
    return closestBeatForTime(t, t.currentAudioTime(), QOSyncSearchPrevious);
}
float TurntableSyncAdditions::closestBeatPreviousOrEqual(Turntable& t) {
    return closestBeatForTime(t, t.currentAudioTime(), QOSyncSearchPreviousOrEqual);
}
float TurntableSyncAdditions::closestBeatNext(Turntable& t) {
    return closestBeatForTime(t, t.currentAudioTime(), QOSyncSearchNext);
}
float TurntableSyncAdditions::closestBeatNextOrEqual(Turntable& t) {
    return closestBeatForTime(t, t.currentAudioTime(), QOSyncSearchNextOrEqual);
}

float TurntableSyncAdditions::closestOnset(Turntable& t) {
    return closestOnsetForTime(t, t.currentAudioTime(), QOSyncSearchNearest);
}
float TurntableSyncAdditions::closestOnsetPrevious(Turntable& t) {
    return closestOnsetForTime(t, t.currentAudioTime(), QOSyncSearchPrevious);
}
float TurntableSyncAdditions::closestOnsetPreviousOrEqual(Turntable& t) {
    return closestOnsetForTime(t, t.currentAudioTime(), QOSyncSearchPreviousOrEqual);
}
float TurntableSyncAdditions::closestOnsetNext(Turntable& t) {
    return closestOnsetForTime(t, t.currentAudioTime(), QOSyncSearchNext);
}
float TurntableSyncAdditions::closestOnsetNextOrEqual(Turntable& t) {
    return closestOnsetForTime(t, t.currentAudioTime(), QOSyncSearchNextOrEqual);
}

}  // namespace mixlo
