// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/dsp/CrossfadeCurves.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Object.h"

namespace mixlo {

// Turns a crossfader position (0.0 = side 1 only, 1.0 = side 2 only) and a
// curve style into two side factors and multiplies them into *volume1 and
// *volume2 (the curves of applyCrossfadeCurve). Inline over the dsp library.
inline void MXAudioUtilsApplyCrossfade(float position, std::int32_t style, float* volume1, float* volume2) {
    applyCrossfadeCurve(position, style, volume1, volume2);
}

class MXAudioUtils : public Object {
    MIXLO_OBJECT(MXAudioUtils)
public:
    static void applyCrossfade(float position, std::int32_t withStyle, float* toVolume1, float* andVolume2);
};

}  // namespace mixlo
