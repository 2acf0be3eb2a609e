// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers every class of every library, each library's once: what
// MixloApp does before anything is made, and what the application-level
// test programs do.
void registerAllClasses();

}  // namespace mixlo
