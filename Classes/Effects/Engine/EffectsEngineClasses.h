// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the units over the effects engine: TQAbstractFX and the 68
// preset classes, with their class defaults.
void registerEffectsEngineClasses();

}  // namespace mixlo
