// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Transformers/TransformerClasses.h"

#include "Classes/Model/Transformers/BPMDecimalLabelTransformer.h"
#include "Classes/Model/Transformers/BPMDecimalTransformer.h"
#include "Classes/Model/Transformers/BeatIntervalLabelTransformer.h"
#include "Classes/Model/Transformers/BeatIntervalTransformer.h"
#include "Classes/Model/Transformers/BeatIntervalUppercaseLabelTransformer.h"
#include "Classes/Model/Transformers/EQdbTransformer.h"
#include "Classes/Model/Transformers/EQintervalTransformer.h"
#include "Classes/Model/Transformers/InvertPercentValueTransformer.h"
#include "Classes/Model/Transformers/KeySignatureIndexAccessibilityTransformer.h"
#include "Classes/Model/Transformers/KeySignatureIndexTransformer.h"
#include "Classes/Model/Transformers/MXModelValueTransformer.h"
#include "Classes/Model/Transformers/NegateBooleanTransformer.h"
#include "Classes/Model/Transformers/TempoBPMTextLabelTransformer.h"
#include "Classes/Model/Transformers/TempoPercentTransformer.h"
#include "Classes/Model/Transformers/TempoTextLabelTransformer.h"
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
             &TempoPercentTransformer::staticClassInfo(),
             &TempoTextLabelTransformer::staticClassInfo(),
             &TempoBPMTextLabelTransformer::staticClassInfo(),
             &EQdbTransformer::staticClassInfo(),
             &BeatIntervalTransformer::staticClassInfo(),
             &BeatIntervalLabelTransformer::staticClassInfo(),
             &NegateBooleanTransformer::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
