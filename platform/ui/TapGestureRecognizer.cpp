// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(TapGestureRecognizer, GestureRecognizer) {
    builder.mainThreadOnly().property("numberOfTapsRequired", &TapGestureRecognizer::numberOfTapsRequired,
                                      &TapGestureRecognizer::setNumberOfTapsRequired);
}

bool TapGestureRecognizer::strayed(const Touch& touch) const {
    Point p = touch.locationInView(nullptr);
    return std::hypot(p.x - start_.x, p.y - start_.y) > kAllowableMovement;
}

void TapGestureRecognizer::touchesBegan(const Touches& t, const TouchEvent&) {
    if (touches().front() != t[0]) return;
    cancelTimer();
    if (taps_ == 0) start_ = t[0]->locationInView(nullptr);
    if (strayed(*t[0])) setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesMoved(const Touches& t, const TouchEvent&) {
    if (touches().front() == t[0] && strayed(*t[0])) setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesEnded(const Touches& t, const TouchEvent&) {
    if (touches().front() != t[0]) return;
    if (strayed(*t[0])) {
        setState(GestureState::Failed);
    } else if (++taps_ >= tapsRequired_) {
        setState(GestureState::Ended);
    } else {
        startTimer(kNextTapInterval, [this] { setState(GestureState::Failed); });
    }
}

void TapGestureRecognizer::touchesCancelled(const Touches&, const TouchEvent&) { setState(GestureState::Failed); }

void TapGestureRecognizer::reset() { taps_ = 0; }

}  // namespace mixlo
