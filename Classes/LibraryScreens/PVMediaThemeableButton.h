// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVMediaThemeSource.h"
#include "Classes/Widgets/MXTThemeableButton.h"

namespace mixlo {

// A library button styled by name from the library's current theme and
// restyled whenever the library switches themes; the keys it takes are the
// deck buttons' (per-state "image", "backgroundImage", "titleColor").
// Main thread only.
class PVMediaThemeableButton : public MXTThemeableButton {
    MIXLO_OBJECT(PVMediaThemeableButton)
public:
    PVMediaThemeableButton() : MXTThemeableButton(kPVMediaLibraryThemeSource) {}
};

// The bit a library button adds to its state while its own flag is set, so
// that styles can give it a look for that state (and with highlighted).
inline constexpr unsigned kPVMediaButtonFlagState = 0x10000;

}  // namespace mixlo
