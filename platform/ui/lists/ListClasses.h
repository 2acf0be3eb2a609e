// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the list classes (tables, cells, trees) so interface files can name them.
void registerListClasses();

}  // namespace mixlo
