// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the analysis processors and controllers by class name, and gives
// the cached data library the processors whose versions it stores.
void registerAnalysisClasses();

}  // namespace mixlo
