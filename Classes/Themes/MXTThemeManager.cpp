// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Themes/MXTThemeManager.h"

#include "Classes/Keys/AppNotifications.h"
#include "Classes/Themes/MXTDefaultTheme.h"
#include "Classes/Themes/MXTGoldTheme.h"
#include "Classes/Themes/MXTRedTheme.h"
#include "Classes/Themes/ThemeKeys.h"
#include "Classes/Widgets/ThemeStyle.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTThemeManager, Object) {
    builder.mainThreadOnly()
        .classOperation("sharedManager", [] { return Value(Ref<MXTThemeManager>(&MXTThemeManager::sharedManager())); })
        .classOperation("restoreTheme",
                        [] {
                            MXTThemeManager::sharedManager().restoreTheme();
                            return Value();
                        })
        .property(
            "theme", [](MXTThemeManager& m) { return Value(Ref<MXTTheme>(m.theme())); },
            [](MXTThemeManager& m, const Value& v) { m.setTheme(v.objectAs<MXTTheme>()); })
        .property("defaultTheme", [](MXTThemeManager& m) { return Value(Ref<MXTTheme>(m.defaultTheme())); })
        .property("redTheme", [](MXTThemeManager& m) { return Value(Ref<MXTTheme>(m.redTheme())); })
        .property("goldTheme", [](MXTThemeManager& m) { return Value(Ref<MXTTheme>(m.goldTheme())); })
        .property("enabledThemes", [](MXTThemeManager& m) {
            Array list;
            for (const auto& t : m.enabledThemes()) list.push_back(Value(t));
            return Value(std::move(list));
        });
}

MXTThemeManager::MXTThemeManager() { setupThemes(); }

MXTThemeManager& MXTThemeManager::sharedManager() { return SharedSlot<MXTThemeManager>::get(); }

void MXTThemeManager::setSharedManager(Ref<MXTThemeManager> manager) { SharedSlot<MXTThemeManager>::set(manager); }

void MXTThemeManager::setupThemes() {
    struct Shipped {
        const char* bundle;
        const ClassInfo& themeClass;
        Ref<MXTTheme> MXTThemeManager::*slot;
    };
    const Shipped shipped[] = {
        {kMXTDefaultThemeBundleName, MXTDefaultTheme::staticClassInfo(), &MXTThemeManager::defaultTheme_},
        {kMXTRedThemeBundleName, MXTRedTheme::staticClassInfo(), &MXTThemeManager::redTheme_},
        {kMXTGoldThemeBundleName, MXTGoldTheme::staticClassInfo(), &MXTThemeManager::goldTheme_},
    };
    for (const Shipped& s : shipped) {
        this->*s.slot = registerThemeWithBundleName(s.bundle, s.themeClass);
        if (MXTTheme* theme = (this->*s.slot).get()) theme->setEnabled(true);
    }
}

Ref<MXTTheme> MXTThemeManager::registerThemeWithBundleName(const std::string& bundleName, const ClassInfo& themeClass) {
    std::optional<ThemeBundle> bundle = ThemeBundle::named(bundleName);
    if (!bundle) {
        log("Error: %@ not found", bundleName + ".bundle");
        return nullptr;
    }
    Ref<MXTTheme> theme = Value(themeClass.create()).objectAs<MXTTheme>();
    if (!theme) return nullptr;
    theme->setBundle(std::move(*bundle));
    themes_.push_back(theme);
    return theme;
}

Ref<MXTTheme> MXTThemeManager::themeForName(const std::optional<std::string>& name) const {
    if (!name) return nullptr;
    for (const auto& theme : themes_)
        if (theme->name() == name) return theme;
    return nullptr;
}

std::vector<Ref<MXTTheme>> MXTThemeManager::enabledThemes() const {
    std::vector<Ref<MXTTheme>> enabled;
    for (const auto& theme : themes_)
        if (theme->isEnabled()) enabled.push_back(theme);
    return enabled;
}

void MXTThemeManager::restoreTheme() {
    Value stored = UserDefaults::standard().objectForKey(kMXTThemeDefaultsKey);
    Ref<MXTTheme> theme = themeForName(stored.isString() ? std::optional(stored.stringValue()) : std::nullopt);
    setTheme(theme && theme->isEnabled() ? theme : defaultTheme_);
}

void MXTThemeManager::setTheme(Ref<MXTTheme> theme) {
    if (theme && !theme->isLoaded()) theme->loadTheme();
    setAndNotify(theme_, std::move(theme), "theme");
    if (!theme_) return;
    const std::optional<std::string> name = theme_->name();
    UserDefaults::standard().setObject(name ? Value(*name) : Value(), kMXTThemeDefaultsKey);
    NotificationCenter::defaultCenter().post(kMXTThemeManagerThemeDidChangeNotification, this);
    NotificationCenter::defaultCenter().post(kMXTThemeManagerThemeWasAppliedNotification, this);
}

}  // namespace mixlo
