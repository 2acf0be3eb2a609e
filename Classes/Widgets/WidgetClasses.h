// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the widgets, so that interface files can name them.
void registerWidgetClasses();

}  // namespace mixlo
