// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/DeckSwitching.h"

#include <cmath>

namespace mixlo {

std::optional<int> crossfaderFollowTarget(double from, double to, bool modifierHeld) {
    if (from == to || modifierHeld || std::fabs(to - from) >= 0.49) return std::nullopt;
    if (to == 0.0) return 1;
    if (to == 1.0) return 2;
    return std::nullopt;
}

std::optional<int> deckIndexToLock(int turntableNumber, double crossfade) {
    const double end = turntableNumber == 1 ? 0.0 : 1.0;
    if (crossfade == end) return std::nullopt;
    return turntableNumber == 1 ? 1 : 0;
}

}  // namespace mixlo
