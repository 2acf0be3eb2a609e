// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Themes/PVMediaLibraryThemeManager.h"

#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaLibraryThemeManager, Object) {
    builder.property("theme", [](PVMediaLibraryThemeManager& m) { return Value(m.theme()); });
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
