// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Classes/Themes/MXTTheme.h"

namespace mixlo {

// The registry of the deck screens' themes: one theme per shipped bundle,
// the current theme (observable as "theme"), applying a theme and
// remembering it in the user defaults. Main thread only.
class MXTThemeManager : public Object {
    MIXLO_OBJECT(MXTThemeManager)
public:
    MXTThemeManager();

    // The shared manager, made with its themes on first use. A test may hand
    // in a new one to start over as a new run would.
    static MXTThemeManager& sharedManager();
    static void setSharedManager(Ref<MXTThemeManager> manager);

    // Registers the three shipped bundles in order and enables each found.
    void setupThemes();
    // The theme of the bundle `bundleName` as `themeClass`, appended to the
    // themes; none, with "Error: <name>.bundle not found" logged, when the
    // bundle is missing or has no readable Info.plist.
    Ref<MXTTheme> registerThemeWithBundleName(const std::string& bundleName, const ClassInfo& themeClass);
    // The first theme named `name`; none for none.
    Ref<MXTTheme> themeForName(const std::optional<std::string>& name) const;
    std::vector<Ref<MXTTheme>> enabledThemes() const;

    // Applies the theme named by the user default "MXTTheme" when it is
    // registered and enabled, else the default theme.
    void restoreTheme();
    // Makes `theme` current (also none); a theme loads on first use (before
    // observers of "theme" hear of it), its name is stored, then both
    // notifications are posted, changed before applied.
    void setTheme(Ref<MXTTheme> theme);

    MXTTheme* theme() const { return theme_.get(); }
    const std::vector<Ref<MXTTheme>>& themes() const { return themes_; }
    MXTTheme* defaultTheme() const { return defaultTheme_.get(); }
    void setDefaultTheme(Ref<MXTTheme> theme) { defaultTheme_ = std::move(theme); }
    MXTTheme* redTheme() const { return redTheme_.get(); }
    void setRedTheme(Ref<MXTTheme> theme) { redTheme_ = std::move(theme); }
    MXTTheme* goldTheme() const { return goldTheme_.get(); }
    void setGoldTheme(Ref<MXTTheme> theme) { goldTheme_ = std::move(theme); }

private:
    std::vector<Ref<MXTTheme>> themes_;
    Ref<MXTTheme> theme_, defaultTheme_, redTheme_, goldTheme_;
};

}  // namespace mixlo
