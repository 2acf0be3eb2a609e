// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/RuntimeClasses.h"

#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

void registerRuntimeClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &Object::staticClassInfo(),
             &Error::staticClassInfo(),
             &Operation::staticClassInfo(),
             &UserDefaults::staticClassInfo(),
             &ValueTransformer::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
