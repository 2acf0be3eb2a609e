// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the media library model's classes with the class registry.
void registerMediaLibraryModelClasses();

}  // namespace mixlo
