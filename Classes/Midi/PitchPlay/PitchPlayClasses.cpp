// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/PitchPlay/PitchPlayClasses.h"

#include "Classes/Midi/PitchPlay/QOMidiPitchPlayHandler.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerPitchPlayClasses() { ClassRegistry::shared().registerClass(QOMidiPitchPlayHandler::staticClassInfo()); }

}  // namespace mixlo
