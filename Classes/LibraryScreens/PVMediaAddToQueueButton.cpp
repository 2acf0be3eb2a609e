// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaAddToQueueButton.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaAddToQueueButton, PVMediaThemeableButton) {
    builder.mainThreadOnly().property("inQueue", &PVMediaAddToQueueButton::isInQueue,
                                      &PVMediaAddToQueueButton::setInQueue);
}

void PVMediaAddToQueueButton::setInQueue(bool inQueue) {
    willChangeValueForKey("inQueue");
    inQueue_ = inQueue;
    setApplicationState(inQueue ? applicationState() | kPVMediaButtonFlagState
                                : applicationState() & ~kPVMediaButtonFlagState);
    didChangeValueForKey("inQueue");
    setNeedsLayout();
    setNeedsDisplay();
}

}  // namespace mixlo
