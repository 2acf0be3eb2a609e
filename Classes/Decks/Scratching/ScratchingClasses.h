// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the scratching controllers, so a mapping can name its controller class.
void registerScratchingClasses();

}  // namespace mixlo
