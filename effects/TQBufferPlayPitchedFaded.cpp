// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQBufferPlayPitchedFaded.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

int TQBufferPlayPitchedFaded::play(float* leftOut, float* rightOut, int n) {
    if (n <= 0) return 0;
    const double length = playLength;
    int produced = n;
    if (playLength == 0 || !left || !right) {
        produced = 0;
    } else if (playPosition + std::trunc(n * playRate) >= length) {
        produced = 0;
        for (double p = playPosition; produced < n && p < length - 1.0; p += playRate) ++produced;
    }
    // Reads never leave the stretch: the last frame pairs with itself.
    const std::uint32_t last = playLength > 0 ? playLength - 1 : 0;
    double position = playPosition;
    for (int i = 0; i < produced; ++i, position += playRate) {
        double clamped = std::clamp(position, 0.0, static_cast<double>(last));
        auto k = static_cast<std::uint32_t>(clamped);
        std::uint32_t next = std::min(k + 1, last);
        auto f = static_cast<float>(clamped - k);
        leftOut[i] = left[k] + f * (left[next] - left[k]);
        rightOut[i] = right[k] + f * (right[next] - right[k]);
    }
    int audible = produced;

    int fadeOutFrom = n;  // frames from here on fade out
    if (!fadingOut) {
        double k = length - std::trunc(fadeLength * playRate);
        if (playPosition + n * playRate >= k) {
            double frames = k < 0 ? 0.0 : std::max(0.0, std::trunc((k - playPosition) / playRate));
            fadeOutFrom = static_cast<int>(std::min(frames, static_cast<double>(n)));
        }
        for (int i = 0; i < std::min(fadeOutFrom, audible) && fadeGain < 1.0f; ++i) {
            leftOut[i] *= fadeGain;
            rightOut[i] *= fadeGain;
            fadeGain = std::min(fadeGain + fadeStep, 1.0f);
        }
        if (fadeOutFrom < n) fadingOut = true;
    } else {
        fadeOutFrom = 0;
    }
    if (fadingOut) {
        for (int i = fadeOutFrom; i < audible; ++i) {
            if (fadeGain <= 0.0f) {
                fadeGain = 0.0f;
                audible = i;
                break;
            }
            leftOut[i] *= fadeGain;
            rightOut[i] *= fadeGain;
            fadeGain -= fadeStep;
        }
    }
    std::fill(leftOut + audible, leftOut + n, 0.0f);
    std::fill(rightOut + audible, rightOut + n, 0.0f);
    playPosition += n * playRate;
    return n - audible;
}

}  // namespace mixlo
