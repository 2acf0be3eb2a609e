// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

// While "MXAutoStartEndPointEnabled" is on, sets a song's automatic start
// and end points when its beat analysis succeeds: the first and the last
// onset whose transition energy exceeds kEnergyThreshold.
class MXAutoStartEndPointController : public Object {
    MIXLO_OBJECT(MXAutoStartEndPointController)
public:
    static constexpr double kEnergyThreshold = 0.68;

    MXAutoStartEndPointController() : MXAutoStartEndPointController(currentModel()) {}
    explicit MXAutoStartEndPointController(MXModel& model);

    // The first energy above the threshold; 0 when none is.
    static std::size_t calculatedStartPointIndexForOnsets(const Array& energies);
    // The last energy above the threshold; count − 1 when none is (0 for none at all).
    static std::size_t calculatedEndPointIndexForOnsets(const Array& energies);
    void processingSuccessForTurntable(Turntable& turntable);

private:
    std::vector<Ref<Observation>> observations_;
};

}  // namespace mixlo
