// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTSlider.h"

#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTSlider, MXTThemeableSlider) {
    builder.mainThreadOnly()
        .property("moveAnywhere", &MXTSlider::moveAnywhere, &MXTSlider::setMoveAnywhere)
        .property("touchBeganHighlighted", &MXTSlider::touchBeganHighlighted);
}

std::optional<double> MXTSlider::valueForTouch(const Touch& touch) const {
    double width = bounds().size.width;
    if (!(width > 0)) return std::nullopt;
    return touch.locationInView(this).x * (maximumValue() - minimumValue()) / width;
}

void MXTSlider::changeValue(double value) {
    setValue(value);
    sendActionsForControlEvents(ControlEventValueChanged);
}

void MXTSlider::keepingValue(const std::function<void()>& kitHandling) {
    double before = value();
    kitHandling();
    if (value() != before) changeValue(before);
}

void MXTSlider::touchesBegan(const Touches& touches, const TouchEvent& event) {
    Ref<Control> keep(this);
    keepingValue([&] { MXTThemeableSlider::touchesBegan(touches, event); });
    touchBeganHighlighted_ = isHighlighted();
}

void MXTSlider::touchesMoved(const Touches& touches, const TouchEvent& event) {
    Ref<Control> keep(this);
    if (moveAnywhere_ && !touchBeganHighlighted_ && touches.size() == 1 && event.touchesForView(this).size() == 1) {
        if (auto v = valueForTouch(*touches.front()); v && std::abs(*v - value()) < kPickUpDistance) {
            // As the kit's own dragging: a slider that is not continuous tells only at the end.
            setValue(*v);
            if (isContinuous()) sendActionsForControlEvents(ControlEventValueChanged);
        }
    }
    MXTThemeableSlider::touchesMoved(touches, event);
}

void MXTSlider::touchesEnded(const Touches& touches, const TouchEvent& event) {
    Ref<Control> keep(this);
    keepingValue([&] { MXTThemeableSlider::touchesEnded(touches, event); });
}

}  // namespace mixlo
