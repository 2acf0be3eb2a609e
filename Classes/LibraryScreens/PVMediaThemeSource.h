// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "Classes/Widgets/ThemeStyle.h"

namespace mixlo {

// The media library's theme manager, for the library's themeable views:
// they are styled from its current theme and again whenever it changes.
inline constexpr ThemeSource kPVMediaLibraryThemeSource{"PVMediaLibraryThemeManager",
                                                        kPVMediaLibraryThemeDidChangeNotification};

}  // namespace mixlo
