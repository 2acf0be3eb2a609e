// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "platform/ui/GestureRecognizer.h"

namespace mixlo {

// A continuous gesture: it begins once a finger moved beyond 10 points from
// where it went down, changes with every move and ends when it lifts. The
// translation counts from the touch-down (so what follows it moves the whole
// way) until it is set. Follows one finger.
class PanGestureRecognizer : public GestureRecognizer {
    MIXLO_OBJECT(PanGestureRecognizer)
public:
    static constexpr double kHysteresis = 10;       // points
    static constexpr double kVelocityWindow = 0.1;  // seconds

    using GestureRecognizer::GestureRecognizer;

    // In `view`'s coordinates (null: the window's).
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second over the last 0.1 s before the latest touch event.
    Point velocityInView(const View* view) const;

    void touchesBegan(const Touches&, const TouchEvent&) override;
    void touchesMoved(const Touches&, const TouchEvent&) override;
    void touchesEnded(const Touches&, const TouchEvent&) override;
    void touchesCancelled(const Touches&, const TouchEvent&) override;
    void reset() override;

protected:
    // Asked at touch-down with the window point; false fails the gesture.
    virtual bool startsAt(const Touch&) { return true; }

private:
    struct Sample {
        double time;
        Point location;  // window points
    };
    void record(const Touch& touch);

    Point start_, origin_;  // window points: touch-down, and where the translation is zero
    // Enough of the path for the velocity: the last sample at least 0.1 s old and those after it.
    std::vector<Sample> samples_;
};

}  // namespace mixlo
