// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// The action model's class, asked for its application-wide instance once it is part of the build.
inline constexpr const char* kQOMidiModelClassName = "QOMidiModel";

// Registers the binding classes with the class registry.
void registerBindingClasses();

}  // namespace mixlo
