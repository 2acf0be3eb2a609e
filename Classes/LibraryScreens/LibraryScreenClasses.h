// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Makes the library's screens known by class name.
void registerLibraryScreenClasses();

}  // namespace mixlo
