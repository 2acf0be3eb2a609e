// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the container classes (tab bars and their controller, alerts)
// so interface files can name them.
void registerContainerClasses();

}  // namespace mixlo
