// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaThemeableButton.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaThemeableButton, MXTThemeableButton) { builder.mainThreadOnly(); }

bool PVMediaThemeableButton::flag() const { return (applicationState() & kPVMediaButtonFlagState) != 0; }

void PVMediaThemeableButton::setFlag(bool on, const std::string& key) {
    willChangeValueForKey(key);
    setApplicationState(on ? applicationState() | kPVMediaButtonFlagState
                           : applicationState() & ~kPVMediaButtonFlagState);
    didChangeValueForKey(key);
    setNeedsLayout();
    setNeedsDisplay();
}

}  // namespace mixlo
