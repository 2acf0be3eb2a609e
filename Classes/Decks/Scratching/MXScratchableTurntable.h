// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Model/Turntable.h"

namespace mixlo {

// The deck as a scratching controller sees it: whether it can be scratched,
// its transport and slip state, the hand on its platter and which controller
// drives its rate. The deck is not retained: it keeps its rate source, which
// keeps this element.
class MXScratchableTurntable : public Object {
    MIXLO_OBJECT(MXScratchableTurntable)
public:
    explicit MXScratchableTurntable(const Ref<Turntable>& turntable = nullptr) : turntable_(turntable) {}

    Ref<Turntable> turntable() const { return turntable_.lock(); }
    bool hasSong() const;
    bool isPlaying() const;
    // The rate the deck plays at without scratching.
    float playbackRate() const;
    bool deckSlip() const;
    void setSlipMode(bool on);
    void setHandOnTurntable(bool on);
    // The object the deck's audio asks for its rate while it drives the deck.
    void setRateSource(Object* source);

private:
    WeakRef<Turntable> turntable_;
};

}  // namespace mixlo
