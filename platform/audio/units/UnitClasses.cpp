// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/units/UnitClasses.h"

#include "platform/audio/units/MatrixMixerUnit.h"
#include "platform/audio/units/ReverbUnit.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerUnitClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &MatrixMixerUnit::staticClassInfo(),
             &ReverbUnit::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
