// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Bar/MidiBarClasses.h"

#include "Classes/Midi/Bar/MXTMidiBarController.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerMidiBarClasses() { ClassRegistry::shared().registerClass(MXTMidiBarController::staticClassInfo()); }

}  // namespace mixlo
