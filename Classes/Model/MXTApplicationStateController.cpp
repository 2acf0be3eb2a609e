// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/MXTApplicationStateController.h"

#include "platform/runtime/SharedInstance.h"

namespace mixlo {

Ref<ObservableDictionary> MXTApplicationStateController::applicationUserInfo() {
    return Ref<ObservableDictionary>(&SharedInstance<ObservableDictionary>::get());
}

}  // namespace mixlo
