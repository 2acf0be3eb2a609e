// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the videos source's classes with the class registry.
void registerVideosClasses();

}  // namespace mixlo
