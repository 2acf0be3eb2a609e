// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the shell's own classes: the application delegates.
void registerAppClasses();

}  // namespace mixlo
