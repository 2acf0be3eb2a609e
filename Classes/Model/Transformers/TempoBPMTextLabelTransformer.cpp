// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Transformers/TempoBPMTextLabelTransformer.h"

#include "Classes/Model/Transformers/TempoTexts.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(TempoBPMTextLabelTransformer, ValueTransformer) {}

Value TempoBPMTextLabelTransformer::transformedValue(const Value& value) const { return signedTempoText(value, "BPM"); }

}  // namespace mixlo
