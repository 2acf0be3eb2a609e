// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVMediaThemeableButton.h"

namespace mixlo {

// A button that shows whether its item is queued: its state carries
// kPVMediaButtonFlagState while `inQueue`. Only its owner changes the flag.
// Main thread only.
class PVMediaAddToQueueButton : public PVMediaThemeableButton {
    MIXLO_OBJECT(PVMediaAddToQueueButton)
public:
    bool isInQueue() const { return flag(); }
    // Announces "inQueue" even when unchanged, then lays out again.
    void setInQueue(bool inQueue) { setFlag(inQueue, "inQueue"); }
};

}  // namespace mixlo
