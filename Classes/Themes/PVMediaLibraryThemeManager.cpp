// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Themes/PVMediaLibraryThemeManager.h"

#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaLibraryThemeManager, Object) {
    // Views below the themes reach the manager by class name through the registry.
    builder.property("theme", [](PVMediaLibraryThemeManager& m) { return Value(m.theme()); })
        .classOperation("sharedManager", [] {
            return Value(Ref<PVMediaLibraryThemeManager>(&PVMediaLibraryThemeManager::sharedManager()));
        });
}

PVMediaLibraryThemeManager& PVMediaLibraryThemeManager::sharedManager() {
    return SharedInstance<PVMediaLibraryThemeManager>::get();
}

void PVMediaLibraryThemeManager::setTheme(Ref<PVTTheme> theme) {
    setAndNotify(theme_, std::move(theme), "theme");
    if (theme_) theme_->applyTheme();
    NotificationCenter::defaultCenter().post(kPVMediaLibraryThemeDidChangeNotification, this);
}

}  // namespace mixlo
