// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Classes/Model/ModelComponent.h"

namespace mixlo {

// Tempo tapping on a deck: taps at track times give a tempo from their mean spacing.
class TurntableBPMTapper : public ModelComponent {
    MIXLO_OBJECT(TurntableBPMTapper)
public:
    // Records a tap at this track time and updates tappedBPM.
    void setTap(float seconds);
    float tappedBPM() const { return tappedBPM_; }
    std::int64_t tapCount() const { return static_cast<std::int64_t>(taps_.size()); }
    bool canApplyTaps() const { return canApplyTaps_; }
    void setCanApplyTaps(bool v) { setAndNotify(canApplyTaps_, v, "canApplyTaps"); }
    void resetTaps();

private:
    std::vector<float> taps_;
    float tappedBPM_ = 0.0f;
    bool canApplyTaps_ = false;
};

}  // namespace mixlo
