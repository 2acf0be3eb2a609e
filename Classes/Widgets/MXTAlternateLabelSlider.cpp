// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTAlternateLabelSlider.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTAlternateLabelSlider, MXTResettingSlider) {
    builder.mainThreadOnly().property("label", &MXTAlternateLabelSlider::label, &MXTAlternateLabelSlider::setLabel);
}

}  // namespace mixlo
