// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/AppClasses.h"

#include "Classes/App/MXTAppDelegate.h"
#include "Classes/App/QOTAppDelegate.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"

namespace mixlo {

void logSkippedClass(std::string_view className) { log("Warning: %@ is not part of this build (skipped)", className); }

void registerAppClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &QOTAppDelegate::staticClassInfo(),
             &MXTAppDelegate::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
