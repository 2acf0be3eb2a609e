// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/AlternateLabelSwitching.h"
#include "Classes/Widgets/MXTResettingSlider.h"
#include "Classes/Widgets/QOTAlternateLabel.h"

namespace mixlo {

// A resetting slider whose alternate label shows its alternate text while
// the slider is touched. Main thread only.
class MXTAlternateLabelSlider : public AlternateLabelSwitching<MXTResettingSlider, QOTAlternateLabel> {
    MIXLO_OBJECT(MXTAlternateLabelSlider)
public:
    MXTAlternateLabelSlider() = default;
};

}  // namespace mixlo
