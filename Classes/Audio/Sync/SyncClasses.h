// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the sync classes, so the object factory can make the sync controller by name.
void registerSyncClasses();

}  // namespace mixlo
