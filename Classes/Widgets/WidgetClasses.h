// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// The theme manager, asked by name for the current theme.
inline constexpr const char* kMXTThemeManagerClassName = "MXTThemeManager";
// The record player's library button, made by name (a themeable button where the build lacks it).
inline constexpr const char* kMXTLibraryButtonClassName = "MXTLibraryButton";

// Registers the widgets, so that interface files can name them.
void registerWidgetClasses();

}  // namespace mixlo
