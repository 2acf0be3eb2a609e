// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the deck effect classes: the container, equaliser, filter knob and
// every effect unit by its type name (with its class defaults).
void registerEffectsClasses();

}  // namespace mixlo
