// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/TracksClasses.h"

#include "Classes/Tracks/QOMediaPreviewPlayer.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerTracksClasses() { ClassRegistry::shared().registerClass(QOMediaPreviewPlayer::staticClassInfo()); }

}  // namespace mixlo
