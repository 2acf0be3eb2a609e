// SPDX-License-Identifier: GPL-3.0-or-later
// Press-and-hold steps of the deck's effects, kill switches, skipping and slip mode.
#include <algorithm>
#include <cmath>

#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

void QOMidiTurntable::effectPlusMinus(std::int32_t v, const std::string& effectKey, float delta) {
    setValueForKeyTimerDelta(
        v, effectKey,
        [](QOMidiActionObject& s, Timer& t, const std::string& key, float d) {
            static_cast<QOMidiTurntable&>(s).onEffectStep(t, key, d);
        },
        delta);
}

void QOMidiTurntable::onEffectStep(Timer&, const std::string& key, float delta) {
    Ref<Effect> effect = turntable_->effect(key);
    if (!effect) {
        invalidateKeyDownTimer(key);
        return;
    }
    float current = effect->currentValue();
    float next = current + delta;
    if (next >= effect->maxValue()) next = effect->maxValue();
    if (next < effect->minValue()) next = effect->minValue();
    if (next == current) {
        invalidateKeyDownTimer(key);
        return;
    }
    effect->setCurrentValue(next);
}

void QOMidiTurntable::skipWithDelta(float seconds) {
    Turntable& d = *turntable_;
    Ref<Song> song = d.song();
    if (d.looping() && song) {
        float start = song->loopStart() + seconds, end = song->loopEnd() + seconds;
        if (start >= 0.0f && start < end && end <= song->duration()) {
            song->setLoopStart(start);
            song->setLoopEnd(end);
        }
    }
    d.setPositionOffset(seconds);
}

void QOMidiTurntable::setKillValue(std::int32_t v, const std::string& forEffect) {
    Ref<Effect> effect = turntable_->effect(forEffect);
    if (!effect) return;
    if (v == 127) {
        if (std::fabs(effect->currentValue() - effect->minValue()) < 0.001f) {
            effect->setCurrentValue(effect->cachedValue());
            return;
        }
        effect->setCachedValue(effect->currentValue());
        effect->setCurrentValue(effect->minValue());
        effectKillDates_[forEffect] = now();
        return;
    }
    auto it = effectKillDates_.find(forEffect);
    if (it == effectKillDates_.end()) return;
    if (now() - it->second > 0.5) effect->setCurrentValue(effect->cachedValue());
    effectKillDates_.erase(it);
}

void QOMidiTurntable::enterSlipMode() {
    if (turntable_->deckSlip() && turntable_->isPlaying()) turntable_->setSlipMode(true);
}

void QOMidiTurntable::exitSlipMode() {
    if (turntable_->slipMode()) turntable_->setSlipMode(false);
}

bool QOMidiTurntable::holdingSlicePause() const {
    return std::any_of(holdingSlicePause_.begin(), holdingSlicePause_.end(), [](bool b) { return b; });
}

}  // namespace mixlo
