// SPDX-License-Identifier: GPL-3.0-or-later
// Beat slices (beats 1 to 4 of the bar at the play position) and the slicer
// (beats of the current group of 4 or 8).
#include <algorithm>
#include <optional>

#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/QOSyncUtilities.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Model/TurntableSyncAdditions.h"

namespace mixlo {

namespace {
// The beat times of the song, empty when it has none.
const Array& beatTimes(const Value& beats) {
    static const Array none;
    return beats.kind() == Value::Kind::Array ? beats.arrayValue() : none;
}

// Where beat slice n of the bar at the play position starts; nothing when it does not resolve.
std::optional<float> beatSlicePosition(Turntable& d, int n) {
    Value beats = d.song()->normalizedBeats();
    const Array& list = beatTimes(beats);
    if (n < 1 || n > 4 || list.empty()) return std::nullopt;
    std::int64_t t;
    Value downBeats = TurntableSyncAdditions::downBeatsArray(d);
    if (QOSyncUtilities::indexOfNearestTimeInArray(downBeats, 2, d.currentAudioTime()) >= 0) {
        std::int64_t j = QOSyncUtilities::indexOfNearestTimeInArray(
            beats, 0, TurntableSyncAdditions::closestDownBeatPreviousOrEqual(d));
        if (j == -1) return std::nullopt;
        t = j + n - 1;
    } else {
        std::int64_t r = d.song()->normalizedFirstDownBeatIndex() % 4;
        std::int64_t table[4] = {-1, -1, -1, -1};
        for (std::int64_t k = 0; k < r; ++k) table[4 - r + k] = k;
        if (list.front().floatValue() > 0.0f && 3 - r >= 0) table[3 - r] = -2;
        t = table[n - 1];
    }
    if (t == -1) return std::nullopt;
    if (t >= 0 && t < static_cast<std::int64_t>(list.size())) return list[static_cast<std::size_t>(t)].floatValue();
    return 0.0f;
}

std::optional<float> slicerPosition(Turntable& d, int base, int slice) {
    Value beats = d.song()->normalizedBeats();
    const Array& list = beatTimes(beats);
    if ((base != 4 && base != 8) || slice < 1 || slice > base || list.empty()) return std::nullopt;
    std::int64_t i = QOSyncUtilities::indexOfNearestTimeInArray(beats, 2, d.currentAudioTime());
    std::int64_t f = d.song()->normalizedFirstDownBeatIndex();
    std::int64_t q = (base - f + i) % base;
    std::int64_t t = (slice - 1) - q + i;
    if (t < 0 || t >= static_cast<std::int64_t>(list.size())) return std::nullopt;
    return list[static_cast<std::size_t>(t)].floatValue();
}
}  // namespace

void QOMidiTurntable::describeSlicerActions(Keys& keys) {
    keys.integers("beatSlice%d", 1, 4, [](QOMidiTurntable& t, int n, std::int32_t v) { t.setBeatSliceForNumber(n, v); })
        .integers("slicer4Slice%d", 1, 4, [](QOMidiTurntable& t, int n, std::int32_t v) { t.setSlicerBase(4, n, v); })
        .integers("slicer8Slice%d", 1, 8, [](QOMidiTurntable& t, int n, std::int32_t v) { t.setSlicerBase(8, n, v); })
        .integer("slicerLoopModeToggle", [](QOMidiTurntable& t, std::int32_t v) {
            if (v == 127) t.turntable()->setSlicerLoopMode(!t.turntable()->slicerLoopMode());
        });
}

bool QOMidiTurntable::holdingSlice() const {
    return std::any_of(holdingSlice_.begin(), holdingSlice_.end(), [](bool b) { return b; });
}

void QOMidiTurntable::setBeatSliceForNumber(int number, std::int32_t v) {
    Turntable& d = *turntable_;
    if (number < 1 || number > 4 || beatTimes(d.song()->normalizedBeats()).empty()) return;
    if (v == 127) {
        std::optional<float> p = beatSlicePosition(d, number);
        if (!p) return;
        beatSliceWasPlaying_ = d.isPlaying();
        lastBeatSlicePos_ = *p;
        playPressedWhileCuePause_ = false;
        if (d.isPlaying()) {
            if (d.deckSlip() || d.waveSlip()) d.setSlipMode(true);
            d.setStartPosition(*p);
        } else {
            d.setStartPosition(*p);
            holdBeatSlicePause_ = true;
            d.setIsPlaying(true);
        }
        return;
    }
    // A release never depends on where the play position is now: it always
    // ends what its press started.
    if (d.slipMode()) d.setSlipMode(false);
    if (!beatSliceWasPlaying_ && !playPressedWhileCuePause_) {
        d.setIsPlaying(false);
        d.setStartPosition(lastBeatSlicePos_);
    }
    holdBeatSlicePause_ = false;
}

void QOMidiTurntable::setSlicerBase(int base, int slice, std::int32_t v) {
    Turntable& d = *turntable_;
    if ((base != 4 && base != 8) || slice < 1 || slice > base || beatTimes(d.song()->normalizedBeats()).empty()) return;
    auto index = static_cast<std::size_t>(slice - 1);
    bool loopMode = d.slicerLoopMode();
    if (v == 127) {
        std::optional<float> p = slicerPosition(d, base, slice);
        if (!p) return;
        beatSliceWasPlaying_ = d.isPlaying() && !holdingSlicePause();
        lastSlicePos_[index] = *p;
        holdingSlice_[index] = true;
        playPressedWhileCuePause_ = false;
        if (!d.isPlaying() || holdingSlicePause()) {
            d.setStartPosition(*p);
            holdingSlicePause_[index] = true;
            d.setIsPlaying(true);
        } else {
            if (d.deckSlip() || d.waveSlip() || loopMode) d.setSlipMode(true);
            d.setStartPosition(*p);
        }
        if (loopMode) {
            d.setValueForKeyPath(Value(*p), "song.loopStart");
            d.setValueForKeyPath(Value(*p + d.song()->durationOfBeat() * 0.5f), "song.loopEnd");
            d.setLooping(true);
            d.setAutoLoopBeatInterval(roundLoopDurationMultiple(0.5f));
        }
        return;
    }
    if (!holdingSlice_[index]) return;  // no press of this slice to end
    holdingSlice_[index] = false;
    holdingSlicePause_[index] = false;
    if (holdingSlice()) return;
    if (d.slipMode()) d.setSlipMode(false);
    if (!beatSliceWasPlaying_ && !playPressedWhileCuePause_) {
        d.setIsPlaying(false);
        d.setStartPosition(lastSlicePos_[index]);
    }
    if (loopMode && d.looping()) d.setLooping(false);
}

}  // namespace mixlo
