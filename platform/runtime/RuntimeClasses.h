// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the runtime's own classes.
void registerRuntimeClasses();

}  // namespace mixlo
