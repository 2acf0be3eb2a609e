// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the effects tool and its pages by class name, and offers them to
// the tools sheet as deck tools.
void registerEffectsScreenClasses();

}  // namespace mixlo
