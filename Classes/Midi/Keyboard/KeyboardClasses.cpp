// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Keyboard/KeyboardClasses.h"

#include "Classes/Midi/Keyboard/QOTKeyBindingsController.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerKeyboardClasses() { ClassRegistry::shared().registerClass(QOTKeyBindingsController::staticClassInfo()); }

}  // namespace mixlo
