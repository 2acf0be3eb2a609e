// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTSpeedSlider.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTSpeedSlider, MXTFineAdjustSlider) {
    builder.mainThreadOnly().property("label", &MXTSpeedSlider::label, &MXTSpeedSlider::setLabel);
}

}  // namespace mixlo
