// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/MXUserDataLibrary.h"

#include "Classes/App/Support/QOSingletonController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXUserDataLibrary, Object) {}

Ref<MXUserDataLibrary> MXUserDataLibrary::sharedUserDataLibrary() {
    Ref<Object> instance = QOSingletonController::shared().registeredInstance(staticClassInfo().name());
    return Ref<MXUserDataLibrary>(dynamic_cast<MXUserDataLibrary*>(instance.get()));
}

}  // namespace mixlo
