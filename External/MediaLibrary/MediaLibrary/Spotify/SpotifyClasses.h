// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the streaming source's classes with the class registry, so the
// library can make its source by name.
void registerSpotifyClasses();

}  // namespace mixlo
