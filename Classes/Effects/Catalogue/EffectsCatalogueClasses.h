// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the effect catalogue's classes (packs, manager, name
// transformer) and makes the catalogue answer the effect slots' type lists
// and packs.
void registerEffectsCatalogueClasses();

}  // namespace mixlo
