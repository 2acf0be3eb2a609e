// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTBounceLoopButton.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTBounceLoopButton, MXTStyledStateButton) { builder.mainThreadOnly(); }

bool MXTBounceLoopButton::continueTracking(Touch& touch, const TouchEvent& event) {
    if (bounds().contains(touch.locationInView(this))) return MXTStyledStateButton::continueTracking(touch, event);
    current_ = WeakRef<Button>(this);
    slid_ = true;
    return false;
}

void MXTBounceLoopButton::untouchCurrentButton() {
    Ref<Button> current = current_.lock();
    current_ = WeakRef<Button>();
    if (!current) return;
    current->setHighlighted(false);
    current->sendActionsForControlEvents(ControlEventTouchUpOutside);
}

void MXTBounceLoopButton::touchesMoved(const Touches& touches, const TouchEvent& event) {
    if (touches.empty()) return;
    Ref<Control> keep(this);
    MXTStyledStateButton::touchesMoved(touches, event);
    View* row = superview();
    if (isTracking() || !row || !slid_) return;
    // Over a gap or the background the held button stays pressed.
    auto* found = dynamic_cast<Button*>(row->hitTest(touches.front()->locationInView(row)));
    if (!found || found == currentButton()) return;
    Ref<Button> next(found);
    next->setHighlighted(true);
    next->sendActionsForControlEvents(ControlEventTouchDown);
    untouchCurrentButton();
    current_ = WeakRef<Button>(next.get());
}

void MXTBounceLoopButton::touchesEnded(const Touches& touches, const TouchEvent& event) {
    Ref<Control> keep(this);
    if (slid_) {
        // A slide ends only by releasing the button last reached.
        setHighlighted(false);
        touchInside_ = false;
    } else {
        MXTStyledStateButton::touchesEnded(touches, event);
    }
    slid_ = false;
    untouchCurrentButton();
}

void MXTBounceLoopButton::touchesCancelled(const Touches& touches, const TouchEvent& event) {
    Ref<Control> keep(this);
    slid_ = false;
    MXTStyledStateButton::touchesCancelled(touches, event);
    untouchCurrentButton();
}

}  // namespace mixlo
