// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaAddToQueueButton.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaAddToQueueButton, PVMediaThemeableButton) {
    builder.mainThreadOnly().property("inQueue", &PVMediaAddToQueueButton::isInQueue,
                                      &PVMediaAddToQueueButton::setInQueue);
}

}  // namespace mixlo
