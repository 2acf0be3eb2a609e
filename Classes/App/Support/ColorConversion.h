// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

struct RgbF {
    float red = 0, green = 0, blue = 0, alpha = 1;
};
struct HSV {
    float hue = 0, saturation = 0, value = 0;  // hue 0…1 (degrees / 360)
};

RgbF RgbFMake(float red, float green, float blue, float alpha);
HSV HSVMake(float hue, float saturation, float value);
// Grey and black give hue 0 and saturation 0.
HSV RgbFToHSV(const RgbF& color);
RgbF HSVToRgbF(const HSV& hsv, float alpha);

}  // namespace mixlo
