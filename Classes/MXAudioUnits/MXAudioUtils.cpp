// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/MXAudioUnits/MXAudioUtils.h"

namespace mixlo {

void MXAudioUtils::applyCrossfade(float position, std::int32_t withStyle, float* toVolume1, float* andVolume2) {
    MXAudioUtilsApplyCrossfade(position, withStyle, toVolume1, andVolume2);
}

MIXLO_DEFINE_CLASS(MXAudioUtils, Object) {}

}  // namespace mixlo
