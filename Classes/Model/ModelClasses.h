// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers every model class with the class registry.
void registerModelClasses();

}  // namespace mixlo
