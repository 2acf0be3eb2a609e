// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace mixlo {

// A continuous gesture: a finger held 0.5 s within 10 points of where it
// went down begins it; it then changes with every move (anywhere) and ends
// when the finger lifts. Lifting or straying earlier fails it. Follows one finger.
class LongPressGestureRecognizer : public GestureRecognizer {
    MIXLO_OBJECT(LongPressGestureRecognizer)
public:
    static constexpr double kMinimumPressDuration = 0.5;  // seconds
    static constexpr double kAllowableMovement = 10;      // points

    using GestureRecognizer::GestureRecognizer;

    void touchesBegan(const Touches&, const TouchEvent&) override;
    void touchesMoved(const Touches&, const TouchEvent&) override;
    void touchesEnded(const Touches&, const TouchEvent&) override;
    void touchesCancelled(const Touches&, const TouchEvent&) override;

protected:
    double pressedAt() const { return pressedAt_; }  // run-loop seconds

private:
    Point start_;  // window points
    double pressedAt_ = 0;
};

}  // namespace mixlo
