// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the music library's groups and objects with the class registry.
void registerDeviceLibraryClasses();

}  // namespace mixlo
