// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaNavigationButtons.h"
#include "platform/ui/Button.h"
#include "platform/ui/TraitCollection.h"

namespace mixlo {

// The buttons the library's section screens put in their bars, in the
// current theme's look: the display mode's (panel or full screen), the
// theme's (light or dark) and the preview mode's, each toggling it on the library. None without a
// theme or library. The library is not retained. Main thread.
Ref<Button> makeDisplayModeButton(PVMediaLibraryController* library, const TraitCollection& traits);
Ref<Button> makeThemeButton(PVMediaLibraryController* library, const TraitCollection& traits);
// The preview-mode button (showing whether the mode is on), toggling it;
// none while pre-cueing is off, since a preview could only be heard on the decks' output.
Ref<Button> makePreviewModeButton(PVMediaLibraryController* library, const TraitCollection& traits);

// A bar button that works the same on every group screen: Cancel, display
// mode and theme (each toggling it on the library, doing nothing without
// one), preview mode, and the list/grid pair (the button of the layout not
// shown greyed; `toggleLayout` gets 0 or 1). None without a theme, and none
// for the kinds each screen makes its own way (source switch, search, camera).
Ref<Button> makeGroupScreenBarButton(PVMediaNavigationButton kind, PVMediaLibraryController* library,
                                     const TraitCollection& traits, std::int64_t contentLayout,
                                     std::function<void(std::int64_t)> toggleLayout);

}  // namespace mixlo
