// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/AlternateLabelSwitching.h"
#include "Classes/Widgets/MXTResettingSlider.h"
#include "Classes/Widgets/QOTStyledLabel.h"

namespace mixlo {

// The deck tempo's fine-adjust slider; its styled label shows the alternate
// text (the BPM) while the slider is touched. Main thread only.
class MXTSpeedSlider : public AlternateLabelSwitching<MXTFineAdjustSlider, QOTStyledLabel> {
    MIXLO_OBJECT(MXTSpeedSlider)
public:
    MXTSpeedSlider() = default;
};

}  // namespace mixlo
