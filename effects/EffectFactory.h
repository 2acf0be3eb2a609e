// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace mixlo {

class TQEffect;
class TQSystemInfo;

// Makes the engine effect of an internal id, built on `context`; none for
// an id whose effect this engine does not have.
std::unique_ptr<TQEffect> createEffect(int engineId, TQSystemInfo* context);

// How many effect parameters the knob targets drive: 3 for id 0, 4 for 1..28.
int knobTargetCount(int engineId);

// The internal engine id of a facade effect type 0..23; −1 for any other.
int engineIdForType(int type);

}  // namespace mixlo
