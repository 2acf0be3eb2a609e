// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DataLibraries/DataLibrariesClasses.h"

#include "Classes/DataLibraries/MXAbstractDataLibrary.h"
#include "Classes/DataLibraries/MXCachedDataLibrary.h"
#include "Classes/DataLibraries/MXUserDataLibrary.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerDataLibrariesClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {&MXAbstractDataLibrary::staticClassInfo(), &MXCachedDataLibrary::staticClassInfo(),
                                  &MXUserDataLibrary::staticClassInfo()})
        registry.registerClass(*info);
}

}  // namespace mixlo
