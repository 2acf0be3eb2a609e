// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the collection view, its flow layout, cells and the refresh
// control so interface files can name them.
void registerCollectionClasses();

}  // namespace mixlo
