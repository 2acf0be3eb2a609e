// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Makes the panels known by name (the deck screen makes the info panel so).
void registerPanelsScreenClasses();

}  // namespace mixlo
