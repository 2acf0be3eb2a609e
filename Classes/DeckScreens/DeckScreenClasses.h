// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the deck screens, their widgets and the UI classes their interface
// files name, and makes view controllers load device variants of their files.
void registerDeckScreenClasses();

}  // namespace mixlo
