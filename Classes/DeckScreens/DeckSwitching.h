// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace mixlo {

// The rules by which the one-deck screens change deck, without a window.

// The deck (1 or 2) the screen follows a crossfader change from `from` to
// `to` to: only an end reached in a small step (a slide or a ramp, not a
// cut), and never while the shift modifier is held.
std::optional<int> crossfaderFollowTarget(double from, double to, bool modifierHeld);

// Choosing deck `turntableNumber` by hand with the crossfader at
// `crossfade`: the index (0 or 1) of the deck the crossfader must no longer
// slide to, until it next reaches the chosen deck's end; none when it is there.
std::optional<int> deckIndexToLock(int turntableNumber, double crossfade);

// Seconds a deck slide takes: slower when automix ramps over.
constexpr double deckSlideDuration(bool forAutomix) { return forAutomix ? 1.0 : 0.3; }

}  // namespace mixlo
