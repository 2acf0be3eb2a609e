// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Slider.h"

namespace mixlo {

// Sizing and knob set-up for any slider of the deck screens. Frames are
// rounded to whole points (origins up, sizes to the nearest); sizes keep the
// frame's centre. The vertical forms expect an identity transform.

// Hides the track (only the knob is drawn); with `adjust`, the frame becomes
// as high as the normal knob image (a slider without one keeps its height).
void configureWithAdjustingHeightToKnobSize(Slider& slider, bool adjust);
// Normal and highlighted knobs, then the above.
void configureWithKnobImageInactive(Slider& slider, Ref<Image> inactive, Ref<Image> active,
                                    bool adjustingHeightToKnobSize);
// The frame resized about its centre, moved 5 points up.
void configureWithSize(Slider& slider, Size size);
void configureWithSize(Slider& slider, Size size, Ref<Image> knobImageInactive, Ref<Image> knobImageActive);
// Laid out unturned with the sides swapped, then turned a quarter counter-clockwise:
// the minimum at the bottom, `size` on screen.
void configureVerticalWithSize(Slider& slider, Size size);
void configureVerticalWithSize(Slider& slider, Size size, Ref<Image> knobImageInactive, Ref<Image> knobImageActive);

}  // namespace mixlo
