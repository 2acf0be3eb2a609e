// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Image.h"

namespace mixlo {

// How a theme finds one image by its relative path ("<bundle>.bundle/<file>"):
// the device-specific lookup when `deviceSpecific`, the named-image lookup
// otherwise. Null when nothing is found. Every theme image goes through the
// installed lookup, which a test may replace to count or answer the lookups.
using ThemeImageLookup = std::function<Ref<Image>(const std::string& path, bool deviceSpecific)>;

Ref<Image> themeImage(const std::string& path, bool deviceSpecific);
// Installs `lookup` (empty: the shipped one) and returns the one it replaces.
ThemeImageLookup setThemeImageLookup(ThemeImageLookup lookup);

// The named image of `name`, on a 4-inch phone its "568h" variant: the
// extension comes off, "568h" goes on and the extension goes back
// ("a/background.png" becomes "a/background568h.png"). There is no second
// try with the name unchanged. Main thread only.
Ref<Image> deviceSpecificImageNamed(const std::string& name);

}  // namespace mixlo
