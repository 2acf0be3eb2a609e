// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the text-entry widgets (TextField, SearchBar) for interface files.
void registerEntryClasses();

}  // namespace mixlo
