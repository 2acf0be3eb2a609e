// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the themes and their manager, so they can be reached by name.
void registerThemeClasses();

}  // namespace mixlo
