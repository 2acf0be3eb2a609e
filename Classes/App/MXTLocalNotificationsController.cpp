// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/MXTLocalNotificationsController.h"

#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MXTLocalNotificationsController& MXTLocalNotificationsController::sharedController() {
    return SharedInstance<MXTLocalNotificationsController>::get();
}

void MXTLocalNotificationsController::handleActionWithIdentifier(const std::string& identifier, const Dictionary&,
                                                                 const std::function<void()>& completionHandler) {
    if (identifier == kAutomixActionIdentifier) currentModel().setAutomix(true);
    if (completionHandler) completionHandler();
}

}  // namespace mixlo
