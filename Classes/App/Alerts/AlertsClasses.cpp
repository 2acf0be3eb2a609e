// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Alerts/AlertsClasses.h"

#include "Classes/App/Alerts/Alert.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerAlertsClasses() { ClassRegistry::shared().registerClass(Alert::staticClassInfo()); }

}  // namespace mixlo
