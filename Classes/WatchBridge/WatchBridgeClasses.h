// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// The watch bridge.
void registerWatchBridgeClasses();

}  // namespace mixlo
