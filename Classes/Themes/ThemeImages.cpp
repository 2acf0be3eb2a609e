// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Themes/ThemeImages.h"

#include "Classes/Keys/DeviceProfile.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {

Ref<Image> shippedLookup(const std::string& path, bool deviceSpecific) {
    return deviceSpecific ? deviceSpecificImageNamed(path) : Image::named(path);
}

// Main thread only, like the themes that use it.
struct InstalledLookup {
    ThemeImageLookup lookup = shippedLookup;
};
ThemeImageLookup& installedLookup() { return SharedInstance<InstalledLookup>::get().lookup; }

}  // namespace

Ref<Image> themeImage(const std::string& path, bool deviceSpecific) { return installedLookup()(path, deviceSpecific); }

ThemeImageLookup setThemeImageLookup(ThemeImageLookup lookup) {
    return std::exchange(installedLookup(), lookup ? std::move(lookup) : ThemeImageLookup(shippedLookup));
}

Ref<Image> deviceSpecificImageNamed(const std::string& name) {
    if (!DeviceProfile::current().iPhone4Inch()) return Image::named(name);
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    if (!hasExtension) return Image::named(name + "568h");
    return Image::named(name.substr(0, dot) + "568h" + name.substr(dot));
}

}  // namespace mixlo
