// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the file-system source's classes with the class registry.
void registerFileSystemClasses();

}  // namespace mixlo
