// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Transformers/TempoTextLabelTransformer.h"

#include "Classes/Model/Transformers/TempoTexts.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(TempoTextLabelTransformer, ValueTransformer) {}

Value TempoTextLabelTransformer::transformedValue(const Value& value) const { return signedTempoText(value, "TEMPO"); }

}  // namespace mixlo
