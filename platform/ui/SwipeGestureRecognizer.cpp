// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(SwipeGestureRecognizer, GestureRecognizer) {
    builder.mainThreadOnly().property("direction", &SwipeGestureRecognizer::direction,
                                      &SwipeGestureRecognizer::setDirection);
}

bool SwipeGestureRecognizer::swiped(const Touch& touch) const {
    const Point p = touch.locationInView(nullptr);
    const double dx = p.x - start_.x, dy = p.y - start_.y;
    struct Axis {
        int bit;
        double along, across;
    };
    const Axis axes[] = {
        {DirectionRight, dx, dy}, {DirectionLeft, -dx, dy}, {DirectionUp, -dy, dx}, {DirectionDown, dy, dx}};
    for (const Axis& a : axes) {
        if ((direction_ & a.bit) && a.along >= kMinimumDistance && std::abs(a.across) <= a.along / 2) return true;
    }
    return false;
}

void SwipeGestureRecognizer::touchesBegan(const Touches& t, const TouchEvent&) {
    if (touches().front() != t[0]) return;
    start_ = t[0]->locationInView(nullptr);
    startTimer(kMaximumDuration, [this] { setState(GestureState::Failed); });
}

void SwipeGestureRecognizer::touchesMoved(const Touches& t, const TouchEvent&) {
    if (touches().front() == t[0] && swiped(*t[0])) setState(GestureState::Ended);
}

void SwipeGestureRecognizer::touchesEnded(const Touches& t, const TouchEvent&) {
    if (touches().front() != t[0]) return;
    setState(swiped(*t[0]) ? GestureState::Ended : GestureState::Failed);
}

void SwipeGestureRecognizer::touchesCancelled(const Touches&, const TouchEvent&) { setState(GestureState::Failed); }

}  // namespace mixlo
