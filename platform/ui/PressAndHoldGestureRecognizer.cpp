// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/PressAndHoldGestureRecognizer.h"

#include <algorithm>

namespace mixlo {

MIXLO_DEFINE_CLASS(PressAndHoldGestureRecognizer, LongPressGestureRecognizer) {
    builder.mainThreadOnly().property("force", &PressAndHoldGestureRecognizer::force);
}

double PressAndHoldGestureRecognizer::force() const {
    if (state() == GestureState::Possible || state() == GestureState::Failed) return 0;
    const double held = now() - pressedAt() - kMinimumPressDuration;
    return std::clamp(held / kFullForceAfter, 0.0, 1.0);
}

}  // namespace mixlo
