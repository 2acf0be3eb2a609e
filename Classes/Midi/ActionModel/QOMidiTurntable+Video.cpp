// SPDX-License-Identifier: GPL-3.0-or-later
// Temporary playback moves while a button is held (backwards, slow motion,
// short slice loops) and the deck's video options.
#include <cstdlib>

#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

namespace {
// A release pairs with an earlier press: a counter at 0 has nothing to end.
bool releaseCounted(std::int32_t& counter) {
    if (counter == 0) return false;
    --counter;
    return true;
}
}  // namespace

void QOMidiTurntable::describeVideoActions(Keys& keys) {
    keys.integer("reverseHold", &QOMidiTurntable::setReverseHold)
        .integer("reverseCensorConsideringPlaystate",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     if (v == 127) {
                         t.reverseCensorWasPlaying_ = t.turntable()->isPlaying();
                         t.reverseCensorWasPlaying_ ? t.setCensor(127) : t.setReverseHold(127);
                         return;
                     }
                     t.reverseCensorWasPlaying_ ? t.setCensor(v) : t.setReverseHold(v);
                     t.reverseCensorWasPlaying_ = false;
                 })
        .integer("slowmo", &QOMidiTurntable::setSlowmo)
        .integer("slice025BeatInterval", [](QOMidiTurntable& t, std::int32_t v) { t.setSliceBeatInterval(0.25f, v); })
        .integer("slice05BeatInterval", [](QOMidiTurntable& t, std::int32_t v) { t.setSliceBeatInterval(0.5f, v); })
        .integer("toggleVideoSizeToFit",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     if (v != 127) return;
                     Ref<TurntableVideo> video = t.turntable()->video();
                     video->setSizeToFit(!video->sizeToFit());
                 })
        .integer("visualizerNext",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     if (v == 127) t.turntable()->video()->nextVisualizer();
                 })
        .integer("visualizerPrev",
                 [](QOMidiTurntable& t, std::int32_t v) {
                     if (v == 127) t.turntable()->video()->prevVisualizer();
                 })
        .integer("visualizerRotary", [](QOMidiTurntable& t, std::int32_t v) {
            Ref<TurntableVideo> video = t.turntable()->video();
            for (std::int64_t i = 0; i < std::llabs(static_cast<std::int64_t>(v)); ++i)
                v < 0 ? video->prevVisualizer() : video->nextVisualizer();
        });
}

void QOMidiTurntable::setReverseHold(std::int32_t v) {
    Turntable& d = *turntable_;
    if (v == 127) {
        float s = d.scratchingMode() ? d.temporarySpeed() : d.masterSpeed();
        d.setScratchingModeConsistentPitch(true);
        d.setTemporarySpeed(s > 0.0f ? -s : s);
        ++sliceToolScratchingModeCounter_;
        return;
    }
    if (!releaseCounted(sliceToolScratchingModeCounter_)) return;
    if (sliceToolScratchingModeCounter_ == 0)
        d.setScratchingModeConsistentPitch(false);
    else if (d.temporarySpeed() < 0.0f)
        d.setTemporarySpeed(-d.temporarySpeed());  // another held move runs forwards again
}

void QOMidiTurntable::setSlowmo(std::int32_t v) {
    Turntable& d = *turntable_;
    if (v == 127) {
        wasPreservingPitch_ = d.preservesPitch();
        d.setPreservesPitch(true);
        d.setScratchingModeConsistentPitch(true);
        d.setTemporarySpeed(d.masterSpeed() * 0.5f);
        ++sliceToolScratchingModeCounter_;
        return;
    }
    if (!releaseCounted(sliceToolScratchingModeCounter_)) return;
    if (sliceToolScratchingModeCounter_ != 0)
        d.setTemporarySpeed(d.masterSpeed() * (d.temporarySpeed() < 0.0f ? -1.0f : 1.0f));
    else
        d.setScratchingModeConsistentPitch(false);
    d.setPreservesPitch(wasPreservingPitch_);
}

void QOMidiTurntable::setSliceBeatInterval(float beats, std::int32_t v) {
    Turntable& d = *turntable_;
    Ref<Song> song = d.song();
    if (!song || !song->loadingSuccess()) return;
    if (v == 127) {
        if (!song->nonTransparentLoopingMode()) song->setNonTransparentLoopingMode(true);
        // A stopped deck plays the loop too, at its tempo.
        if (!d.isPlaying() && !d.scratchingMode()) {
            d.setScratchingModeConsistentPitch(true);
            d.setTemporarySpeed(d.masterSpeed());
        }
        setBounceLoopWithBeatInterval(beats, 127);
        ++sliceToolScratchingModeCounter_;
        ++sliceToolTransparentLoopModeCounter_;
        return;
    }
    setBounceLoopWithBeatInterval(beats, v);
    if (releaseCounted(sliceToolTransparentLoopModeCounter_) && sliceToolTransparentLoopModeCounter_ == 0)
        song->setNonTransparentLoopingMode(false);
    if (releaseCounted(sliceToolScratchingModeCounter_) && sliceToolScratchingModeCounter_ == 0 && d.scratchingMode())
        d.setScratchingModeConsistentPitch(false);
}

}  // namespace mixlo
