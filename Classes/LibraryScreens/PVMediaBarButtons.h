// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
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

}  // namespace mixlo
