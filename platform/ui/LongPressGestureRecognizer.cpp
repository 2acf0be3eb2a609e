// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/LongPressGestureRecognizer.h"

#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(LongPressGestureRecognizer, GestureRecognizer) { builder.mainThreadOnly(); }

void LongPressGestureRecognizer::touchesBegan(const Touches& t, const TouchEvent&) {
    if (touches().front() != t[0]) return;
    start_ = t[0]->locationInView(nullptr);
    pressedAt_ = now();
    startTimer(kMinimumPressDuration, [this] { setState(GestureState::Began); });
}

void LongPressGestureRecognizer::touchesMoved(const Touches& t, const TouchEvent&) {
    if (touches().front() != t[0]) return;
    if (state() != GestureState::Possible) {
        setState(GestureState::Changed);
        return;
    }
    Point p = t[0]->locationInView(nullptr);
    if (std::hypot(p.x - start_.x, p.y - start_.y) > kAllowableMovement) setState(GestureState::Failed);
}

void LongPressGestureRecognizer::touchesEnded(const Touches& t, const TouchEvent&) {
    if (touches().front() != t[0]) return;
    setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Ended);
}

void LongPressGestureRecognizer::touchesCancelled(const Touches& t, const TouchEvent&) {
    if (touches().front() != t[0]) return;
    setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Cancelled);
}

}  // namespace mixlo
