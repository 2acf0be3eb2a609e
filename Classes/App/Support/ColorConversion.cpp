// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Support/ColorConversion.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

RgbF RgbFMake(float red, float green, float blue, float alpha) { return {red, green, blue, alpha}; }

HSV HSVMake(float hue, float saturation, float value) { return {hue, saturation, value}; }

HSV RgbFToHSV(const RgbF& c) {
    float max = std::max({c.red, c.green, c.blue}), min = std::min({c.red, c.green, c.blue});
    float delta = max - min;
    HSV out{0, 0, max};
    if (max <= 0 || delta <= 0) return out;
    out.saturation = delta / max;
    float degrees;
    if (c.red == max)
        degrees = 60.0f * (c.green - c.blue) / delta;
    else if (c.green == max)
        degrees = 60.0f * (2.0f + (c.blue - c.red) / delta);
    else
        degrees = 60.0f * (4.0f + (c.red - c.green) / delta);
    if (degrees < 0) degrees += 360.0f;
    out.hue = degrees / 360.0f;
    return out;
}

RgbF HSVToRgbF(const HSV& hsv, float alpha) {
    float v = hsv.value, s = hsv.saturation;
    if (s <= 0) return {v, v, v, alpha};
    float h6 = hsv.hue * 6.0f;
    int i = static_cast<int>(std::floor(h6));
    float f = h6 - static_cast<float>(i);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (((i % 6) + 6) % 6) {
    case 0:
        return {v, t, p, alpha};
    case 1:
        return {q, v, p, alpha};
    case 2:
        return {p, v, t, alpha};
    case 3:
        return {p, q, v, alpha};
    case 4:
        return {t, p, v, alpha};
    default:
        return {v, p, q, alpha};
    }
}

}  // namespace mixlo
