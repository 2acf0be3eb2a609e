// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

// While "MXAutoGainEnabled" is on, levels a deck when the loudness analysis
// of its song succeeds: the gain moves from 0 to the change that brings the
// measured programme loudness to kTargetLoudness, within the deck gain's
// range, over kAnimationDuration, and "MXAutoGainDidApply" is posted.
class MXAutoGainController : public Object {
    MIXLO_OBJECT(MXAutoGainController)
public:
    static constexpr float kTargetLoudness = -12.0f;  // LUFS
    // Below this a measurement is no loudness to level by (silence, a failed meter).
    static constexpr float kLowestValidLoudness = -70.0f;  // LUFS
    static constexpr double kAnimationDuration = 0.3;      // seconds

    MXAutoGainController() : MXAutoGainController(currentModel()) {}
    explicit MXAutoGainController(MXModel& model);

    // The gain change in dB, clamped to the deck gain's range; none for an
    // unusable loudness.
    static std::optional<float> newAutoGainValueForTurntable(const Turntable& turntable);
    void processingSuccessForTurntable(Turntable& turntable);

private:
    std::vector<Ref<Observation>> observations_;
};

}  // namespace mixlo
