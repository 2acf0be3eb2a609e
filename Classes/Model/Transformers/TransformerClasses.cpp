// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Transformers/TransformerClasses.h"

#include "Classes/Model/Transformers/BPMDecimalLabelTransformer.h"
#include "Classes/Model/Transformers/BPMDecimalTransformer.h"
#include "Classes/Model/Transformers/BeatIntervalUppercaseLabelTransformer.h"
#include "Classes/Model/Transformers/EQintervalTransformer.h"
#include "Classes/Model/Transformers/InvertPercentValueTransformer.h"
#include "Classes/Model/Transformers/KeySignatureIndexAccessibilityTransformer.h"
#include "Classes/Model/Transformers/KeySignatureIndexTransformer.h"
#include "Classes/Model/Transformers/MXModelValueTransformer.h"
#include "Classes/Model/Transformers/TimeSecondsTransformer.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerTransformerClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &MXModelValueTransformer::staticClassInfo(),
             &TimeSecondsTransformer::staticClassInfo(),
             &KeySignatureIndexTransformer::staticClassInfo(),
             &KeySignatureIndexAccessibilityTransformer::staticClassInfo(),
             &BPMDecimalTransformer::staticClassInfo(),
             &BPMDecimalLabelTransformer::staticClassInfo(),
             &BeatIntervalUppercaseLabelTransformer::staticClassInfo(),
             &InvertPercentValueTransformer::staticClassInfo(),
             &EQintervalTransformer::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
