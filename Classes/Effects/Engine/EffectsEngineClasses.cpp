// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/Engine/EffectsEngineClasses.h"

#include "Classes/Effects/Engine/TQAbstractFX.h"
#include "Classes/Effects/Engine/TQPresetClasses.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerEffectsEngineClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    registry.registerClass(TQAbstractFX::staticClassInfo());
    for (const TQPresetClass& preset : tqPresetClasses()) registry.registerClass(preset.classInfo());
}

}  // namespace mixlo
