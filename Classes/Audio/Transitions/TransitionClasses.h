// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the automatic-crossfade classes, so transitions can be chosen by name.
void registerTransitionClasses();

}  // namespace mixlo
