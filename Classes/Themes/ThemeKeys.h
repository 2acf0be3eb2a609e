// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// The user default holding the name of the theme applied last.
inline constexpr const char* kMXTThemeDefaultsKey = "MXTTheme";

// A theme bundle's information values.
inline constexpr const char* kMXTThemeNameKey = "MXTThemeName";
inline constexpr const char* kMXTThemeAttributedNameKey = "MXTThemeAttributedName";
inline constexpr const char* kMXTThemeIconNameKey = "MXTThemeIconName";

// The bundles of the shipped themes, under the resources' Images folder.
inline constexpr const char* kMXTDefaultThemeBundleName = "mixloDefaultTheme";
inline constexpr const char* kMXTRedThemeBundleName = "mixloRedTheme";
inline constexpr const char* kMXTGoldThemeBundleName = "mixloGoldTheme";

}  // namespace mixlo
