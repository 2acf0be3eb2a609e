// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/SliderConfiguration.h"

#include <cmath>
#include <numbers>

namespace mixlo {

namespace {
double up(double a) { return std::ceil(static_cast<float>(a)); }
double nearest(double a) { return std::round(static_cast<float>(a)); }

void setKnobs(Slider& slider, Ref<Image> inactive, Ref<Image> active) {
    slider.setThumbImage(std::move(inactive), ControlStateNormal);
    slider.setThumbImage(std::move(active), ControlStateHighlighted);
}

void turnUpright(Slider& slider) { slider.setTransform(AffineTransform::rotation(-std::numbers::pi / 2)); }
}  // namespace

void configureWithAdjustingHeightToKnobSize(Slider& slider, bool adjust) {
    auto empty = make<Image>();
    for (unsigned state : {ControlStateNormal, ControlStateHighlighted}) {
        slider.setMinimumTrackImage(empty, state);
        slider.setMaximumTrackImage(empty, state);
    }
    Ref<Image> knob = slider.thumbImageForState(ControlStateNormal);
    // Without a knob image there is no height to take: a slider of no height could not be touched.
    if (!adjust || !knob) return;
    double h = knob->size().height;
    Rect f = slider.frame();
    double w = f.size.width;
    slider.setFrame({up(f.midX() - w / 2), up(f.midY() - h / 2), nearest(w), nearest(h)});
}

void configureWithKnobImageInactive(Slider& slider, Ref<Image> inactive, Ref<Image> active,
                                    bool adjustingHeightToKnobSize) {
    setKnobs(slider, std::move(inactive), std::move(active));
    configureWithAdjustingHeightToKnobSize(slider, adjustingHeightToKnobSize);
}

void configureWithSize(Slider& slider, Size size) {
    Rect f = slider.frame();
    slider.setFrame(
        {up(f.midX() - size.width / 2), up(f.midY() - 5 - size.height / 2), nearest(size.width), nearest(size.height)});
}

void configureWithSize(Slider& slider, Size size, Ref<Image> knobImageInactive, Ref<Image> knobImageActive) {
    setKnobs(slider, std::move(knobImageInactive), std::move(knobImageActive));
    configureWithSize(slider, size);
}

void configureVerticalWithSize(Slider& slider, Size size) {
    configureWithAdjustingHeightToKnobSize(slider, false);
    configureWithSize(slider, {size.height, size.width});
    turnUpright(slider);
}

void configureVerticalWithSize(Slider& slider, Size size, Ref<Image> knobImageInactive, Ref<Image> knobImageActive) {
    configureWithSize(slider, {size.height, size.width}, std::move(knobImageInactive), std::move(knobImageActive));
    turnUpright(slider);
}

}  // namespace mixlo
