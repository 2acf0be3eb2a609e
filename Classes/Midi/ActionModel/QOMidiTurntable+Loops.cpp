// SPDX-License-Identifier: GPL-3.0-or-later
// Manual, automatic, fixed-length and bounce loops.
#include <algorithm>
#include <cmath>

#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Model/TurntableSyncAdditions.h"
#include "platform/audio/AudioTypes.h"
#include "platform/runtime/Log.h"

namespace mixlo {

namespace {
constexpr float kShortestLoop = 0.0625f;
// A landing this close to the loop's wrap point is a jump, not an offset.
const double kWrapTolerance = secondsFromFrames(1024.0);

// Above 4 beats a multiple of 4, else a power of two; ties to even.
float roundLoop(float n) {
    if (!(n > 0.0f)) return 0.0f;
    return n > 4.0f ? 4.0f * std::rint(std::rint(n) * 0.25f) : std::exp2(std::rint(std::log2(n)));
}

struct Loop {
    float beats;
    const char* name;
};
constexpr Loop kLoops[] = {{0.0625f, "00625"}, {0.125f, "0125"}, {0.25f, "025"}, {0.5f, "05"},  {1.0f, "1"},
                           {2.0f, "2"},        {4.0f, "4"},      {8.0f, "8"},    {16.0f, "16"}, {32.0f, "32"}};
}  // namespace

void QOMidiTurntable::describeLoopActions(Keys& keys) {
    keys.integer("loopIn", &QOMidiTurntable::setLoopIn)
        .integer("loopOut", &QOMidiTurntable::setLoopOut)
        .integer("loopInOut",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     if (v != 127) return;
                     if (t.turntable()->looping()) {
                         t.setLoopingActive(127);
                     } else if (t.loopInSet_) {
                         t.loopInSet_ = false;
                         t.setLoopOut(127);
                     } else {
                         t.loopInSet_ = true;
                         t.setLoopIn(127);
                     }
                 })
        .integer("reloop", &QOMidiTurntable::setReloop)
        .integer("loopingActive", &QOMidiTurntable::setLoopingActive)
        .integer("loopingActiveAndReloopWhenOff",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     if (v != 127) return;
                     t.turntable()->looping() ? t.setLoopingActive(127) : t.setReloop(127);
                 })
        .integer("loopOutAndReloopOrUnloop",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     if (v != 127) return;
                     t.turntable()->looping() ? t.setLoopingActive(127) : t.setLoopOut(127);
                 })
        .integer("autoLoopOnOff", &QOMidiTurntable::setAutoLoopOnOff)
        .integer("autoLoopDurationRotary",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     float f = std::pow(v < 0 ? 0.5f : 2.0f, static_cast<float>(std::abs(static_cast<double>(v))));
                     t.changeAutoLoopBeatInterval(t.turntable()->autoLoopBeatInterval() * f);
                 })
        .integer("bounceLoopEnabled", &QOMidiTurntable::setBounceLoopEnabled)
        .real("bounceLoopRotary", &QOMidiTurntable::setBounceLoopRotary);
    for (float factor : {0.5f, 2.0f}) {
        keys.integer(factor < 1.0f ? "autoLoopDurationHalf" : "autoLoopDurationDouble",
                     [factor](QOMidiTurntable& t, std::int32_t v) {
                         t.setValueForKeyTimerDelta(
                             v, "autoLoopDuration",
                             [](QOMidiActionObject& s, Timer&, const std::string&, float d) {
                                 auto& self = static_cast<QOMidiTurntable&>(s);
                                 self.changeAutoLoopBeatInterval(self.turntable()->autoLoopBeatInterval() * d);
                             },
                             factor);
                     });
    }
    for (const Loop& loop : kLoops) {
        float beats = loop.beats;
        keys.integer(std::string("autoLoop") + loop.name + "BeatInterval",
                     [beats](QOMidiTurntable& t, std::int32_t v) { t.setAutoLoopWithBeatInterval(beats, v, true); });
        if (beats <= 8.0f)
            keys.integer(std::string("bounceLoop") + loop.name + "BeatInterval",
                         [beats](QOMidiTurntable& t, std::int32_t v) { t.setBounceLoopWithBeatInterval(beats, v); });
    }
}

float QOMidiTurntable::roundLoopDurationMultiple(float beats) { return std::max(roundLoop(beats), kShortestLoop); }

void QOMidiTurntable::land(float position, float offset, float wrapPoint) {
    float t = position + offset;
    if (std::fabs(static_cast<double>(wrapPoint - t)) < kWrapTolerance)
        turntable_->setStartPosition(t);
    else
        turntable_->setPositionOffset(offset);
}

void QOMidiTurntable::setRegion(float start, float end) {
    turntable_->song()->setLoopRegion(Dictionary{{"loopStart", Value(start)}, {"loopEnd", Value(end)}});
}

void QOMidiTurntable::changeAutoLoopBeatInterval(float beats) {
    Turntable& d = *turntable_;
    float old = d.autoLoopBeatInterval();
    float next = roundLoopDurationMultiple(beats);
    if (next == old || (next > 32.0f && next > old)) return;
    d.setAutoLoopBeatInterval(next);
    if (!d.looping()) {
        cachedAutoLoopInterval_ = next;
        return;
    }
    Ref<Song> song = d.song();
    float len = next * song->durationOfBeat();
    float end = song->loopStart() + len;
    song->setLoopEnd(end);
    float t = d.currentAudioTime();
    // Back by whole loop lengths until inside the loop, counted at once.
    double k = t >= end ? std::floor((static_cast<double>(t) - end) / len) + 1.0 : 0.0;
    d.setStartPosition(static_cast<float>(t - k * len));
}

void QOMidiTurntable::setAutoLoopWithBeatInterval(float beats, std::int32_t v, bool toggle) {
    Turntable& d = *turntable_;
    if (v == 127) {
        lastAutoLoopBeatInterval_ = beats;
        if (d.looping() && d.autoLoopBeatInterval() == beats) {
            if (toggle) setAutoLoopOnOff(127);
        } else if (d.looping()) {
            changeAutoLoopBeatInterval(beats);
        } else {
            float previous = d.autoLoopBeatInterval();
            d.setAutoLoopBeatInterval(beats);
            setAutoLoopOnOff(127);
            cachedAutoLoopInterval_ = previous;
        }
        return;
    }
    if (v == 0 && !toggle && d.looping() && lastAutoLoopBeatInterval_ == beats) setAutoLoopOnOff(127);
}

void QOMidiTurntable::setBounceLoopWithBeatInterval(float beats, std::int32_t v) {
    Turntable& d = *turntable_;
    if (v == 127) {
        if (d.isPlaying() && !bounceLoopInitiatedPlaying_) {
            d.setSlipMode(true);
        } else if (!d.isPlaying()) {
            float p = closestOnsetMaxDelta();
            lastBounceLoopPos_ = p;
            d.setStartPosition(p);
            bounceLoopInitiatedPlaying_ = true;
            d.setIsPlaying(true);
            playPressedWhileCuePause_ = false;
        }
    }
    int saved = loopStartAlignment_;
    loopStartAlignment_ = 1;
    setAutoLoopWithBeatInterval(beats, v, false);
    loopStartAlignment_ = saved;
    if (v == 0 && !d.looping()) {
        d.setSlipMode(false);
        if (bounceLoopInitiatedPlaying_) {
            bounceLoopInitiatedPlaying_ = false;
            if (!playPressedWhileCuePause_) {
                d.setIsPlaying(false);
                d.setStartPosition(lastBounceLoopPos_);
            }
        }
    }
}

void QOMidiTurntable::setLoopIn(std::int32_t v) {
    if (v != 127) return;
    Turntable& d = *turntable_;
    Ref<Song> song = d.song();
    if (!d.looping()) {
        song->setLoopStart(closestOnsetMaxDelta());
        return;
    }
    float ls = song->loopStart(), le = song->loopEnd(), p = d.currentAudioTime(), bpm = song->bpm();
    if (!(bpm > 0.0f)) {
        setRegion(ls, p);
        d.setLooping(true);
        d.setStartPosition(ls);
        return;
    }
    float beat = 60.0f / bpm;
    float n = roundLoopDurationMultiple((le - ls) * 0.5f / beat);
    float length = n * beat;
    float start = le - length;
    setRegion(start, le);
    if (!d.reverse())
        d.setPositionOffset(0.0f);
    else
        land(p, p > start ? 0.0f : length, start);
    d.setAutoLoopBeatInterval(n);
}

void QOMidiTurntable::setLoopOut(std::int32_t v) {
    if (v != 127) return;
    Turntable& d = *turntable_;
    Ref<Song> song = d.song();
    bool reverse = d.reverse();
    float p = d.currentAudioTime();
    bool slipBefore = d.slipMode();
    enterSlipMode();
    // A loop-out that makes no loop leaves the deck as it found it.
    auto noLoop = [&] {
        if (!slipBefore) exitSlipMode();
    };
    float ls = song->loopStart(), bpm = song->bpm();
    bool hasTempo = bpm > 0.0f;
    float quarter = hasTempo ? 0.25f * 60.0f / bpm : INFINITY;
    bool early;
    if (!reverse) {
        if (p > ls)
            early = false;
        else if (std::fabs(ls - p) < quarter)
            early = true;
        else
            return noLoop();
    } else {
        if (p < ls || d.looping())
            early = false;
        else if (std::fabs(ls - p) < quarter)
            early = true;
        else
            return noLoop();
    }
    if (!hasTempo) {
        if (!reverse) {
            if (std::fabs(ls - p) < 0.01f) p = ls + 0.01f;
            setRegion(ls, p);
        } else {
            if (std::fabs(ls - p) < 0.01f) p = ls - 0.01f;
            setRegion(p, ls);
        }
        d.setLooping(true);
        d.setStartPosition(ls);
        return;
    }
    float beat = 60.0f / bpm;
    float start, m;
    if (d.looping()) {
        float len = song->loopEnd() - ls;
        if (roundLoop(len / beat) <= kShortestLoop) return noLoop();
        start = ls;
        m = ((ls + len * 0.5f) - ls) / beat;
    } else if (!reverse) {
        start = ls;
        m = ((early ? ls + beat / 16.0f : p) - ls) / beat;
    } else {
        start = early ? ls - beat / 16.0f : p;
        m = (ls - start) / beat;
    }
    float n = roundLoopDurationMultiple(m);
    if (!d.looping()) cachedAutoLoopInterval_ = d.autoLoopBeatInterval();
    d.setAutoLoopBeatInterval(n);
    float length = n * beat;
    float end = start + length;
    setRegion(start, end);
    d.setLooping(true);
    float o = 0.0f;
    if (p >= end) {
        if (end - length < start) log("error position effset too long");
        o = -length;
    }
    land(p, o, reverse ? start : end);
}

void QOMidiTurntable::setReloop(std::int32_t v) {
    if (v != 127) return;
    Turntable& d = *turntable_;
    Ref<Song> song = d.song();
    float le = song->loopEnd(), ls = song->loopStart();
    if (le <= ls) return;
    float target = d.reverse() ? le : ls;
    if (!d.looping()) {
        cachedAutoLoopInterval_ = d.autoLoopBeatInterval();
        d.setAutoLoopBeatInterval(roundLoop((le - ls) / song->durationOfBeat()));
    }
    d.setLooping(true);
    d.setStartPosition(target);
}

void QOMidiTurntable::setLoopingActive(std::int32_t v) {
    if (v != 127) return;
    Turntable& d = *turntable_;
    bool on = !d.looping();
    d.setLooping(on);
    d.setPositionOffset(0.0f);
    if (!on && cachedAutoLoopInterval_ > 0.0f) d.setAutoLoopBeatInterval(cachedAutoLoopInterval_);
    if (!d.looping()) exitSlipMode();
}

void QOMidiTurntable::setAutoLoopOnOff(std::int32_t v) {
    if (v != 127) return;
    Turntable& d = *turntable_;
    if (d.looping()) {
        exitSlipMode();
        d.setLooping(false);
        d.setPositionOffset(0.0f);
        if (cachedAutoLoopInterval_ > 0.0f) d.setAutoLoopBeatInterval(cachedAutoLoopInterval_);
        return;
    }
    enterSlipMode();
    float n = d.autoLoopBeatInterval();
    float beat = d.song()->durationOfBeat();
    float p = d.currentAudioTime();
    float anchor = loopStartAlignment_ == 0 ? TurntableSyncAdditions::closestBeat(d) : closestOnsetMaxDelta();
    float length = n * beat;
    float o = 0.0f, wrap;
    if (!d.reverse()) {
        float end = anchor + length;
        if (p > end) o = -length * std::ceil((p - end) / length);
        setRegion(anchor, end);
        wrap = end;
    } else {
        float start = anchor - length;
        if (start < 0.0f) return;
        if (p < start) o = length * std::ceil((start - p) / length);
        setRegion(start, anchor);
        wrap = start;
    }
    d.setLooping(true);
    land(p, o, wrap);
    cachedAutoLoopInterval_ = n;
}

void QOMidiTurntable::setBounceLoopEnabled(std::int32_t v) {
    Turntable& d = *turntable_;
    if (v == 127) {
        bounceLoopPadEnabled_ = true;
        if (!d.isPlaying()) {
            lastBounceLoopPos_ = closestOnsetMaxDelta();
            d.setStartPosition(lastBounceLoopPos_);
            bounceLoopInitiatedPlaying_ = true;
            d.setIsPlaying(true);
            playPressedWhileCuePause_ = false;
        } else if (!bounceLoopInitiatedPlaying_) {
            d.setSlipMode(true);
        }
        return;
    }
    d.setLooping(false);
    if (bounceLoopInitiatedPlaying_) {
        bounceLoopInitiatedPlaying_ = false;
        if (!playPressedWhileCuePause_) {
            d.setIsPlaying(false);
            d.setStartPosition(lastBounceLoopPos_);
        }
    }
    if (cachedAutoLoopInterval_ > 0.0f) d.setAutoLoopBeatInterval(cachedAutoLoopInterval_);
    d.setSlipMode(false);
    bounceLoopPadEnabled_ = false;
}

void QOMidiTurntable::setBounceLoopRotary(float v) {
    if (!bounceLoopPadEnabled_) return;
    double r = static_cast<double>(v) / 127.0;
    if (r < 0.0 || r > 1.0) return;
    float beats = r <= 0.2 ? 1.0f : r <= 0.4 ? 0.5f : r <= 0.6 ? 0.25f : r <= 0.8 ? 0.125f : 0.0625f;
    int saved = loopStartAlignment_;
    loopStartAlignment_ = 1;
    setAutoLoopWithBeatInterval(beats, 127, false);
    loopStartAlignment_ = saved;
}

}  // namespace mixlo
