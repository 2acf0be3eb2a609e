// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the track layer's classes with the class registry.
void registerTracksClasses();

}  // namespace mixlo
