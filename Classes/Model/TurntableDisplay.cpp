// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/TurntableDisplay.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(TurntableDisplay, ModelComponent) {
    builder.mainThreadOnly();
    builder.property("title", &TurntableDisplay::title, &TurntableDisplay::setTitle);
    builder.property("showElapsedTime", &TurntableDisplay::showElapsedTime, &TurntableDisplay::setShowElapsedTime);
    builder.property("isApproachingEndOfSong", &TurntableDisplay::isApproachingEndOfSong,
                     &TurntableDisplay::setIsApproachingEndOfSong);
    builder.property("currentDisplayTime", &TurntableDisplay::currentDisplayTime,
                     &TurntableDisplay::setCurrentDisplayTime);
}

}  // namespace mixlo
