// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/MXTStyledStateButton.h"

namespace mixlo {

// A button of a row of instant effects that a finger can slide across: only
// one of the row is held at a time, the button a sliding finger enters is
// pressed and the one it leaves released, and lifting releases the last.
// A button the finger left holds on until it enters another or lifts.
// Main thread only.
class MXTInstantEffectButton : public MXTStyledStateButton {
    MIXLO_OBJECT(MXTInstantEffectButton)
public:
    MXTInstantEffectButton() = default;
    explicit MXTInstantEffectButton(const Rect& frame) : MXTStyledStateButton(frame) {}

    // The button the sliding finger now holds, or null.
    Control* currentButton() const { return currentButton_.get(); }
    void untouchCurrentButton();

    bool continueTracking(Touch& touch, const TouchEvent& event) override;
    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override;

private:
    Ref<Control> currentButton_;
};

}  // namespace mixlo
