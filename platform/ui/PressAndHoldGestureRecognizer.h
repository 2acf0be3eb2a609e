// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/LongPressGestureRecognizer.h"

namespace mixlo {

// Pressure from time, for pointers that have none: a long press whose force
// grows from 0 when it begins to 1 a second later.
class PressAndHoldGestureRecognizer : public LongPressGestureRecognizer {
    MIXLO_OBJECT(PressAndHoldGestureRecognizer)
public:
    static constexpr double kFullForceAfter = 1.0;  // seconds held beyond the begin

    using LongPressGestureRecognizer::LongPressGestureRecognizer;

    // min(1, seconds held since it began / 1 s); 0 until it begins.
    double force() const;
};

}  // namespace mixlo
