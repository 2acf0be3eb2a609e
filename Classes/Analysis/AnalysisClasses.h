// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the analysis processors and controllers by class name.
void registerAnalysisClasses();

}  // namespace mixlo
