// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace mixlo {

// A discrete gesture: a finger moving at least 50 points in one of the chosen
// directions within 0.5 s of touching down, drifting off that axis by at most
// half the distance. Lifting or running out of time first fails it. Follows one finger.
class SwipeGestureRecognizer : public GestureRecognizer {
    MIXLO_OBJECT(SwipeGestureRecognizer)
public:
    enum Direction : int { DirectionRight = 1, DirectionLeft = 2, DirectionUp = 4, DirectionDown = 8 };
    static constexpr double kMinimumDistance = 50;   // points
    static constexpr double kMaximumDuration = 0.5;  // seconds

    using GestureRecognizer::GestureRecognizer;

    int direction() const { return direction_; }  // a mask of Direction
    void setDirection(int direction) { direction_ = direction; }

    void touchesBegan(const Touches&, const TouchEvent&) override;
    void touchesMoved(const Touches&, const TouchEvent&) override;
    void touchesEnded(const Touches&, const TouchEvent&) override;
    void touchesCancelled(const Touches&, const TouchEvent&) override;

private:
    bool swiped(const Touch& touch) const;

    int direction_ = DirectionRight;
    Point start_;  // window points
};

}  // namespace mixlo
