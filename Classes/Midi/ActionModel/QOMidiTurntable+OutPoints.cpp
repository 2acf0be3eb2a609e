// SPDX-License-Identifier: GPL-3.0-or-later
// Combined cue pads (set when empty, else jump with hold to preview), their
// clear buttons, out points and cue regions 1 to 3, and censor.
#include <cmath>

#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/Log.h"

namespace mixlo {

void QOMidiTurntable::describeOutPointActions(Keys& keys) {
    auto pad = [](int slot) {
        return [slot](QOMidiTurntable& t, std::int32_t v) { t.setCueOrJumpIfAlreadySet(slot, v == 127); };
    };
    auto clear = [](int slot) {
        return [slot](QOMidiTurntable& t, std::int32_t v) {
            if (v == 127) t.clearCuePoints(slot);
        };
    };
    keys.integer("cueOrJumpIfAlreadySetStart", pad(0))
        .integer("cueOrJumpIfAlreadySetEnd", pad(9))
        .integers("cueOrJumpIfAlreadySet%d", 1, 8,
                  [](QOMidiTurntable& t, int n, std::int32_t v) { t.setCueOrJumpIfAlreadySet(n, v == 127); })
        .integer("clearStartPoint", clear(0))
        .integer("clearEndPoint", clear(9))
        .integers("clearCuePoint%d", 1, 8,
                  [](QOMidiTurntable& t, int n, std::int32_t v) {
                      if (v == 127) t.clearCuePoints(n);
                  })
        .integers("clearOutPoint%d", 1, 3,
                  [](QOMidiTurntable& t, int n, std::int32_t v) {
                      if (v == 127) t.clearOutPoints(n);
                  })
        .integers("cueOutLoop%d", 1, 3,
                  [](QOMidiTurntable& t, int n, std::int32_t v) {
                      if (v == 127) t.setCueOutLoop(n);
                  })
        .integer("censor", &QOMidiTurntable::setCensor);
}

bool QOMidiTurntable::isCuePointSet(int slot) { return cueValue(slot) != cuePointResetPositionForCuePointNumber(slot); }

std::string QOMidiTurntable::keyPathForOutPoint(int number) { return "song.outPoint" + std::to_string(number); }

bool QOMidiTurntable::isCueRegionCorrespondingToLoopRegion(int number) {
    Song& song = *turntable_->song();
    return cueValue(number) == song.loopStart() && song.outPoint(number) == song.loopEnd();
}

void QOMidiTurntable::setCueOrJumpIfAlreadySet(int slot, bool keyDown) {
    Turntable& d = *turntable_;
    if (!keyDown) {
        jumpToCuePointConsideringPlayState(slot, false, false);
        return;
    }
    if (!isCuePointSet(slot)) {
        setCuePoint(slot);
        // The release ends this hold like a preview: a stopped deck stays at the new cue.
        holdingCuePause_[static_cast<std::size_t>(slot)] = true;
        playPressedWhileCuePause_ = false;
        if (!holdingCuePauseExcept(slot)) playingBeforeJumpToCueConsideringPlayState_ = d.isPlaying();
        return;
    }
    jumpToCuePointConsideringPlayState(slot, true, false);
    Song& song = *d.song();
    if (slot < 1 || slot > 3 || !(song.outPoint(slot) > 0.0f) || !song.cueRegionActive(slot)) return;
    d.setValueForKeyPath(Value(cueValue(slot)), "song.loopStart");
    d.setValueForKeyPath(Value(song.outPoint(slot)), "song.loopEnd");
    float length = std::fabs(song.loopEnd() - song.loopStart());
    d.setLooping(song.cueRegionActive(slot));
    d.setPositionOffset(0.0f);
    d.setAutoLoopBeatInterval(roundLoopDurationMultiple(length / song.durationOfBeat()));
}

void QOMidiTurntable::clearCuePoints(int slot) {
    if (slot >= 1 && slot <= 3) clearOutPoints(slot);
    setCueValue(slot, cuePointResetPositionForCuePointNumber(slot));
}

void QOMidiTurntable::clearOutPoints(int number) {
    if (number >= 4) {
        log("Warning: out point number beyond bounds: %i", number);
        return;
    }
    Turntable& d = *turntable_;
    if (isCueRegionCorrespondingToLoopRegion(number)) {
        d.setLooping(false);
        d.setPositionOffset(0.0f);
        if (cachedAutoLoopInterval_ > 0.0f) d.setAutoLoopBeatInterval(cachedAutoLoopInterval_);
    }
    d.song()->setOutPoint(0.0f, number);
    d.song()->setCueRegionActive(false, number);
}

void QOMidiTurntable::setCueOutLoop(int number) {
    if (!isCuePointSet(number)) return;
    Turntable& d = *turntable_;
    Song& song = *d.song();
    bool region = !song.cueRegionActive(number);
    song.setCueRegionActive(region, number);
    if (song.outPoint(number) > 0.0f) {
        float p = d.currentAudioTime();
        if (p < song.loopStart() || p > song.loopEnd()) return;
        d.setLooping(region);
        d.setPositionOffset(0.0f);
        if (!region && cachedAutoLoopInterval_ > 0.0f) d.setAutoLoopBeatInterval(cachedAutoLoopInterval_);
        return;
    }
    d.setLooping(false);
    d.setValueForKeyPath(Value(cueValue(number)), "song.loopStart");
    setLoopOut(127);
    // A loop-out that made no loop gives the region no out point: it stays off.
    if (!d.looping()) {
        song.setCueRegionActive(false, number);
        return;
    }
    song.setOutPoint(song.loopEnd(), number);
}

void QOMidiTurntable::setCensor(std::int32_t v) {
    Turntable& d = *turntable_;
    if (v == 127) {
        if (d.reverse()) d.setReverse(false);
        censorWasPlaying_ = d.isPlaying();
        if (!d.isPlaying()) return;
        d.setSlipMode(true);
        d.setReverse(!d.reverse());
        return;
    }
    if (!censorWasPlaying_) return;
    if (d.isPlaying()) {
        d.setReverse(!d.reverse());
    } else {
        if (d.reverse()) d.setReverse(false);
        d.setIsPlaying(true);
    }
    d.setSlipMode(false);
}

}  // namespace mixlo
