// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/AppClasses.h"

#include "Classes/App/Support/MXAnimation.h"
#include "Classes/App/MXTAppDelegate.h"
#include "Classes/Model/Bindings/BindingClasses.h"
#include "Classes/Model/ModelClasses.h"
#include "Classes/Model/Transformers/ValueTransformer.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerApplicationClasses() {
    registerRuntimeClasses();
    registerModelClasses();
    registerTransformerClasses();
    registerBindingClasses();
    auto& registry = ClassRegistry::shared();
    registry.registerClass(QOTAppDelegate::staticClassInfo());
    registry.registerClass(MXTAppDelegate::staticClassInfo());
    registry.registerClass(MXAnimation::staticClassInfo());
}

}  // namespace mixlo
