// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTInstantEffectButton.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTInstantEffectButton, MXTStyledStateButton) { builder.mainThreadOnly(); }

void MXTInstantEffectButton::untouchCurrentButton() {
    Ref<Control> current = std::move(currentButton_);
    if (current && current->isHighlighted()) {
        current->setHighlighted(false);
        current->sendActionsForControlEvents(ControlEventTouchUpOutside);
    }
}

bool MXTInstantEffectButton::continueTracking(Touch& touch, const TouchEvent& event) {
    if (pointInside(touch.locationInView(this))) return MXTStyledStateButton::continueTracking(touch, event);
    // Left: this button stays held until the finger enters another one or lifts.
    setHighlighted(true);
    currentButton_ = Ref<Control>(this);
    return false;
}

void MXTInstantEffectButton::touchesBegan(const Touches& touches, const TouchEvent& event) {
    if (View* parent = superview())
        for (const Ref<View>& sibling : std::vector<Ref<View>>(parent->subviews()))
            if (auto* other = dynamic_cast<MXTInstantEffectButton*>(sibling.get());
                other && other != this && other->isHighlighted())
                other->touchesCancelled({}, event);
    MXTStyledStateButton::touchesBegan(touches, event);
}

void MXTInstantEffectButton::touchesMoved(const Touches& touches, const TouchEvent& event) {
    Ref<MXTInstantEffectButton> keep(this);
    if (tracking_) {
        MXTStyledStateButton::touchesMoved(touches, event);
    }
    if (!currentButton_ || tracking_ || touches.empty()) return;
    View* parent = superview();
    if (!parent) return;
    auto* entered = dynamic_cast<Control*>(parent->hitTest(touches.front()->locationInView(parent)));
    if (!entered || entered == currentButton_.get()) return;
    untouchCurrentButton();
    entered->setHighlighted(true);
    entered->sendActionsForControlEvents(ControlEventTouchDown);
    currentButton_ = Ref<Control>(entered);
}

void MXTInstantEffectButton::touchesEnded(const Touches& touches, const TouchEvent& event) {
    Ref<MXTInstantEffectButton> keep(this);
    // Released already when the finger took another button.
    if (currentButton_ && currentButton_.get() != this) {
        touchInside_ = false;
        untouchCurrentButton();
        return;
    }
    MXTStyledStateButton::touchesEnded(touches, event);
    untouchCurrentButton();
}

void MXTInstantEffectButton::touchesCancelled(const Touches& touches, const TouchEvent& event) {
    Ref<MXTInstantEffectButton> keep(this);
    MXTStyledStateButton::touchesCancelled(touches, event);
    untouchCurrentButton();
}

}  // namespace mixlo
