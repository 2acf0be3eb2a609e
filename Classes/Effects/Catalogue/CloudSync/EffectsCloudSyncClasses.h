// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the cloud sync of the favourites for the launch's factory.
void registerEffectsCloudSyncClasses();

}  // namespace mixlo
