// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// The theme manager, asked by name for the current theme.
inline constexpr const char* kMXTThemeManagerClassName = "MXTThemeManager";

// Registers the widgets, so that interface files can name them.
void registerWidgetClasses();

}  // namespace mixlo
