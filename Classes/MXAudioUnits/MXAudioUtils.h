#pragma once

#include <cstdint>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Object.h"

namespace mixlo {

// Turns a crossfader position (0.0 = side 1 only, 1.0 = side 2 only) and a
// curve style into two side factors and multiplies them into *volume1 and
// *volume2. Styles: 0 linear, 1 mid-linear, 2 cut, 3 constant power, 4 dip,
// 5/6/7 S-shaped constant power (exponent 3/7/11); any other value is linear.
// Pure: no state, no allocation, no lock, so the render thread may call it.
void MXAudioUtilsApplyCrossfade(float position, std::int32_t style, float* volume1, float* volume2);

class MXAudioUtils : public Object {
    MIXLO_OBJECT(MXAudioUtils)
public:
    static void applyCrossfade(float position, std::int32_t withStyle, float* toVolume1, float* andVolume2);
};

}  // namespace mixlo
