// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// A value that glides toward its target by a per-frame step. Once per
// control period `retarget` sets the step that reaches the target in one
// period; a step inside the snap window (low, high) is too small to matter,
// so the value jumps to the target and stays there.
template <typename T>
struct TQRamp {
    T target = 0;
    T current = 0;
    T step = 0;

    void retarget(T glideFactor, T low, T high) {
        step = (target - current) * glideFactor;
        if (step > low && step < high) {
            step = 0;
            current = target;
        }
    }
    T advance() { return current += step; }
    void jump(T value) {
        target = current = value;
        step = 0;
    }
};

}  // namespace mixlo
