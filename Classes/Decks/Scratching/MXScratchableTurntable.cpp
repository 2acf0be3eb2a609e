// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Decks/Scratching/MXScratchableTurntable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXScratchableTurntable, Object) {}

bool MXScratchableTurntable::hasSong() const {
    Ref<Turntable> deck = turntable();
    return deck && deck->song()->loadingSuccess();
}

bool MXScratchableTurntable::isPlaying() const {
    Ref<Turntable> deck = turntable();
    return deck && deck->isPlaying();
}

float MXScratchableTurntable::playbackRate() const {
    Ref<Turntable> deck = turntable();
    return deck ? deck->temporarySpeed() : 0.0f;
}

bool MXScratchableTurntable::deckSlip() const {
    Ref<Turntable> deck = turntable();
    return deck && deck->deckSlip();
}

void MXScratchableTurntable::setSlipMode(bool on) {
    if (Ref<Turntable> deck = turntable(); deck && deck->slipMode() != on) deck->setSlipMode(on);
}

void MXScratchableTurntable::setHandOnTurntable(bool on) {
    if (Ref<Turntable> deck = turntable(); deck && deck->isHandOnTurntable() != on) deck->setIsHandOnTurntable(on);
}

void MXScratchableTurntable::setRateSource(Object* source) {
    if (Ref<Turntable> deck = turntable(); deck && deck->scratchingRateDelegate().get() != source)
        deck->setScratchingRateDelegate(Ref<Object>(source));
}

}  // namespace mixlo
