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

protected:
    // The button's own flag (a sort applied, an item queued), kept as the
    // state bit kPVMediaButtonFlagState that styles draw.
    bool flag() const;
    // Announces `key` even when unchanged, then lays out and draws again.
    void setFlag(bool on, const std::string& key);
};

// The bit a library button adds to its state while its own flag is set, so
// that styles can give it a look for that state (and with highlighted).
inline constexpr unsigned kPVMediaButtonFlagState = 0x10000;

}  // namespace mixlo
