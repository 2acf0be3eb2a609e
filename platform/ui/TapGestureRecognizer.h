// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace mixlo {

// A discrete gesture: a number of taps at one spot. It fails when a finger
// moves beyond 10 points of where the first tap went down, or when the next
// tap does not come down within 0.35 s of the last lift. Follows one finger.
class TapGestureRecognizer : public GestureRecognizer {
    MIXLO_OBJECT(TapGestureRecognizer)
public:
    static constexpr double kAllowableMovement = 10;  // points
    static constexpr double kNextTapInterval = 0.35;  // seconds

    using GestureRecognizer::GestureRecognizer;

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps < 1 ? 1 : taps; }

    void touchesBegan(const Touches&, const TouchEvent&) override;
    void touchesMoved(const Touches&, const TouchEvent&) override;
    void touchesEnded(const Touches&, const TouchEvent&) override;
    void touchesCancelled(const Touches&, const TouchEvent&) override;
    void reset() override;

private:
    bool strayed(const Touch& touch) const;  // beyond the allowed movement

    int tapsRequired_ = 1;
    int taps_ = 0;  // lifted so far
    Point start_;   // window points
};

}  // namespace mixlo
