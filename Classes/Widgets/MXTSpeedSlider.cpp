// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTSpeedSlider.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTSpeedSlider, MXTFineAdjustSlider) {
    builder.mainThreadOnly().property("label", &MXTSpeedSlider::label, &MXTSpeedSlider::setLabel);
}

void MXTSpeedSlider::touchesBegan(const Touches& touches, const TouchEvent& event) {
    showAlternate(true);
    MXTFineAdjustSlider::touchesBegan(touches, event);
}

void MXTSpeedSlider::touchesEnded(const Touches& touches, const TouchEvent& event) {
    showAlternate(false);
    MXTFineAdjustSlider::touchesEnded(touches, event);
}

void MXTSpeedSlider::touchesCancelled(const Touches& touches, const TouchEvent& event) {
    showAlternate(false);
    MXTFineAdjustSlider::touchesCancelled(touches, event);
}

void MXTSpeedSlider::didMoveToWindow() {
    MXTFineAdjustSlider::didMoveToWindow();
    if (!window()) showAlternate(false);
}

}  // namespace mixlo
