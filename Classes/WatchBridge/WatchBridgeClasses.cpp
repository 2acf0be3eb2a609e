// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/WatchBridge/WatchBridgeClasses.h"

#include "Classes/WatchBridge/MXTAppleWatchController.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerWatchBridgeClasses() { ClassRegistry::shared().registerClass(MXTAppleWatchController::staticClassInfo()); }

}  // namespace mixlo
