// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Support/AppSupportClasses.h"

#include "Classes/App/Support/MXAnimation.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerAppSupportClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &MXAnimation::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
