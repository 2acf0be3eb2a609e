// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the per-track data libraries.
void registerDataLibrariesClasses();

}  // namespace mixlo
