// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTAlternateLabelSlider.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTAlternateLabelSlider, MXTResettingSlider) {
    builder.mainThreadOnly().property("label", &MXTAlternateLabelSlider::label, &MXTAlternateLabelSlider::setLabel);
}

void MXTAlternateLabelSlider::touchesBegan(const Touches& touches, const TouchEvent& event) {
    showAlternate(true);
    MXTResettingSlider::touchesBegan(touches, event);
}

void MXTAlternateLabelSlider::touchesEnded(const Touches& touches, const TouchEvent& event) {
    showAlternate(false);
    MXTResettingSlider::touchesEnded(touches, event);
}

void MXTAlternateLabelSlider::touchesCancelled(const Touches& touches, const TouchEvent& event) {
    showAlternate(false);
    MXTResettingSlider::touchesCancelled(touches, event);
}

void MXTAlternateLabelSlider::didMoveToWindow() {
    MXTResettingSlider::didMoveToWindow();
    if (!window()) showAlternate(false);
}

}  // namespace mixlo
