// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Decks/Scratching/QOScratchingController.h"

namespace mixlo {

// The default scratching controller: the platter follows the hand like a
// critically damped spring (no overshoot, no steady error), so the audio
// lands exactly where the hand stops. With "rampOnEndScratching" a released
// scratch runs smoothly back to the play rate instead of at once.
class QOScratchingSecondOrderController : public QOScratchingController {
    MIXLO_OBJECT(QOScratchingSecondOrderController)
public:
    QOScratchingSecondOrderController(Ref<MXScratchableTurntable> element = nullptr, const Dictionary& userInfo = {});

protected:
    double followTarget(double target, double heard, double currentRate, double seconds) override;
    double runOutRate(double playRate, double currentRate, double seconds) override;
    bool rampsOnEnd() const override { return rampOnEndScratching_; }

private:
    bool rampOnEndScratching_ = false;
};

}  // namespace mixlo
