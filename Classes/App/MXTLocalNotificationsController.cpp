// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/MXTLocalNotificationsController.h"

#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"

namespace mixlo {

MXTLocalNotificationsController& MXTLocalNotificationsController::sharedController() {
    static MXTLocalNotificationsController controller;
    return controller;
}

void MXTLocalNotificationsController::handleActionWithIdentifier(const std::string& identifier, const Dictionary&,
                                                                 const std::function<void()>& completionHandler) {
    if (identifier == kAutomixActionIdentifier) currentModel().setAutomix(true);
    if (completionHandler) completionHandler();
}

}  // namespace mixlo
