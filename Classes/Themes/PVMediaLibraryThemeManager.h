// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Themes/PVTTheme.h"

namespace mixlo {

// Posted by the manager (as its object) when a theme became current.
inline constexpr const char* kPVMediaLibraryThemeDidChangeNotification = "PVMediaLibraryThemeDidChangeNotification";

// The current theme of the media library. Main thread, but for shared().
class PVMediaLibraryThemeManager : public Object {
    MIXLO_OBJECT(PVMediaLibraryThemeManager)
public:
    // The one manager of the process; no theme at first.
    static PVMediaLibraryThemeManager& sharedManager();

    const Ref<PVTTheme>& theme() const { return theme_; }
    // Makes `theme` current, lets it set its defaults, then announces it;
    // every observer has restyled when this returns. The same theme set
    // again is applied and announced again.
    void setTheme(Ref<PVTTheme> theme);

private:
    Ref<PVTTheme> theme_;
};

}  // namespace mixlo
