// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace mixlo {

// Follows a touch's pressure and recognises once it reaches the threshold.
// Past 0.8 of the full pressure it takes the touch from its view until it
// recognises or the touch goes. It works beside every other recogniser.
class PVT3DTouchGestureRecognizer : public GestureRecognizer, private GestureRecognizerDelegate {
    MIXLO_OBJECT(PVT3DTouchGestureRecognizer)
public:
    explicit PVT3DTouchGestureRecognizer(Action action = nullptr);

    double force() const { return force_; }
    double maximumForce() const { return maximumForce_; }
    double forceThreshold() const { return forceThreshold_; }
    void setForceThreshold(double threshold) { forceThreshold_ = threshold; }
    double normalizedForce() const { return maximumForce_ > 0 ? force_ / maximumForce_ : 0; }

    void touchesBegan(const Touches&, const TouchEvent&) override;
    void touchesMoved(const Touches&, const TouchEvent&) override;
    void touchesEnded(const Touches&, const TouchEvent&) override;
    void touchesCancelled(const Touches&, const TouchEvent&) override;

private:
    bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return true; }

    double force_ = 0, maximumForce_ = 1, forceThreshold_ = 1;
};

}  // namespace mixlo
