// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the binding classes with the class registry.
void registerBindingClasses();

}  // namespace mixlo
