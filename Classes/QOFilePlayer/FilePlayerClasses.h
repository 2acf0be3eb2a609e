// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the file readers, buffers, caches, feeder threads and file players.
void registerFilePlayerClasses();

}  // namespace mixlo
