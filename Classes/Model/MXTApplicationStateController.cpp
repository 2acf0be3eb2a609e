// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/MXTApplicationStateController.h"

namespace mixlo {

Ref<ObservableDictionary> MXTApplicationStateController::applicationUserInfo() {
    static const Ref<ObservableDictionary> shared = make<ObservableDictionary>();
    return shared;
}

}  // namespace mixlo
