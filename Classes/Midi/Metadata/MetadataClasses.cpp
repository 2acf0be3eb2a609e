// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Metadata/MetadataClasses.h"

#include "Classes/Midi/Metadata/QOMidiButtonModeTagTransformer.h"
#include "Classes/Midi/Metadata/QOMidiControlTypeTagTransformer.h"
#include "Classes/Midi/Metadata/QOMidiFloatToIntTransformer.h"
#include "Classes/Midi/Metadata/QOMidiModelKeyPathTransformer.h"
#include "Classes/Midi/Metadata/QOMidiModelMetadata.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerMetadataClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &QOMidiModelMetadata::staticClassInfo(),
             &QOMidiModelKeyPathTransformer::staticClassInfo(),
             &QOMidiButtonModeTagTransformer::staticClassInfo(),
             &QOMidiControlTypeTagTransformer::staticClassInfo(),
             &QOMidiFloatToIntTransformer::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
