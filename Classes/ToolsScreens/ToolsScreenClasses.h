// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the deck's tool screens by class name, and offers them to the
// deck screens as deck tools.
void registerToolsScreenClasses();

}  // namespace mixlo
