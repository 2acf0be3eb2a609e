// SPDX-License-Identifier: GPL-3.0-or-later
// Cue slots: jumps, hold to preview, set and clear.
#include <cmath>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Model/TurntableSyncAdditions.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

void QOMidiTurntable::describeCueActions(Keys& keys) {
    keys.integers("jumpToCueConsideringPlayState%d", 1, 8,
                  [](QOMidiTurntable& t, int n, std::int32_t v) { t.jumpToCuePointConsideringPlayState(n, v == 127); })
        .integers("jumpToCuePosition%d", 1, 8,
                  [](QOMidiTurntable& t, int n, std::int32_t v) {
                      if (v == 127) t.jumpToCuePoint(n);
                  })
        .integers("cuePosition%d", 1, 8, [](QOMidiTurntable& t, int n, std::int32_t v) { t.setCuePoint(n, v); });
    for (const char* key : {"gotoBeginning", "gotoBeginningConsideringPlayState"})
        keys.integer(key,
                     [](QOMidiTurntable& t, std::int32_t v) { t.jumpToCuePointConsideringPlayState(0, v == 127); });
    for (const char* key : {"gotoEnd", "gotoEndConsideringPlayState"})
        keys.integer(key,
                     [](QOMidiTurntable& t, std::int32_t v) { t.jumpToCuePointConsideringPlayState(9, v == 127); });
    keys.integer("startPoint", [](QOMidiTurntable& t, std::int32_t v) { t.setCuePoint(0, v); })
        .integer("endPoint", [](QOMidiTurntable& t, std::int32_t v) { t.setCuePoint(9, v); });
}

std::string QOMidiTurntable::keyPathForCuePoint(int slot) {
    if (slot == 0) return "song.songStart";
    if (slot == 9) return "song.songEnd";
    return "song.cuePoint" + std::to_string(slot);
}

float QOMidiTurntable::cuePointResetPositionForCuePointNumber(int slot) const {
    Ref<Song> song = turntable_->song();
    if (!song) return 0.0f;
    if (slot == 0) return song->defaultSongStart();
    if (slot == 9) return song->defaultSongEnd();
    return 0.0f;
}

float QOMidiTurntable::cueValue(int slot) { return turntable_->valueForKeyPath(keyPathForCuePoint(slot)).floatValue(); }

void QOMidiTurntable::setCueValue(int slot, float value) {
    turntable_->setValueForKeyPath(Value(value), keyPathForCuePoint(slot));
}

void QOMidiTurntable::jumpToCuePoint(int slot, bool shiftLoopRegion) {
    Turntable& d = *turntable_;
    float target = cueValue(slot);
    Ref<Song> song = d.song();
    if (shiftLoopRegion && d.looping() && song) {
        float len = song->loopEnd() - song->loopStart();
        float start = d.reverse() ? target - len : target;
        float end = start + len;
        if (end <= song->duration() && start >= 0.0f && start < end) {
            song->setLoopStart(start);
            song->setLoopEnd(end);
        }
    }
    if (d.currentAudioTime() != target) d.setStartPosition(target);
}

void QOMidiTurntable::jumpToCuePointConsideringPlayState(int slot, bool keyDown, bool shiftLoopRegion) {
    if (slot < 0 || slot >= 10) {
        log("Error: invalid cue point number %d", slot);
        return;
    }
    Turntable& d = *turntable_;
    auto index = static_cast<std::size_t>(slot);
    if (keyDown) {
        enterSlipMode();
        holdingCuePause_[index] = true;
        playPressedWhileCuePause_ = false;
        if (!holdingCuePauseExcept(slot)) playingBeforeJumpToCueConsideringPlayState_ = d.isPlaying();
        jumpToCuePoint(slot, shiftLoopRegion);
        if (!d.isPlaying()) startTemporaryPlayback();
        return;
    }
    exitSlipMode();
    if (!playingBeforeJumpToCueConsideringPlayState_ && !playPressedWhileCuePause_ && !holdingCuePauseExcept(slot)) {
        d.setIsPlaying(false);
        d.setStartPosition(cueValue(slot));
    }
    holdingCuePause_[index] = false;
}

void QOMidiTurntable::setCuePoint(int slot, std::int32_t keyDownValue) {
    std::string timerKey = "setCuePoint" + std::to_string(slot);
    if (keyDownValue != 127) {
        invalidateKeyDownTimer(timerKey);
        return;
    }
    // A new press replaces the slot's pending clear, so an earlier hold can
    // no longer wipe the cue this press sets.
    scheduleKeyDownTimer(timerKey, 1.0, [slot](QOMidiActionObject& self) {
        auto& t = static_cast<QOMidiTurntable&>(self);
        t.setCueValue(slot, t.cuePointResetPositionForCuePointNumber(slot));
    });
    Turntable& d = *turntable_;
    float p = UserDefaults::standard().boolForKey(kMXAlignCuePointsToOnsets) && d.isPlaying() ? closestOnsetMaxDelta()
                                                                                              : d.currentAudioTime();
    setCueValue(slot, p);
}

void QOMidiTurntable::setCuePoint(int slot) {
    setCuePoint(slot, 127);
    setCuePoint(slot, 0);
}

bool QOMidiTurntable::holdingCuePauseExcept(int slot) const {
    for (int n = 0; n < 10; ++n)
        if (n != slot && holdingCuePause_[static_cast<std::size_t>(n)]) return true;
    return false;
}

void QOMidiTurntable::startTemporaryPlayback() {
    turntable_->setIsPlaying(true);
    turntable_->setPlayingIsTemporary(true);
}

float QOMidiTurntable::closestOnsetMaxDelta() {
    Turntable& d = *turntable_;
    float o = TurntableSyncAdditions::closestOnset(d);
    float b = TurntableSyncAdditions::closestBeat(d);
    float t = d.currentAudioTime();
    float c = std::fabs(t - b) < std::fabs(t - o) ? b : std::fabs(o - b) < 0.05f ? b : o;
    return std::fabs(c - t) > 0.2f ? t : c;
}

}  // namespace mixlo
