// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Transformers/BPMDecimalLabelTransformer.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(BPMDecimalLabelTransformer, ValueTransformer) {}

Value BPMDecimalLabelTransformer::transformedValue(const Value& value) const {
    if (!value.isNumber()) return Value();
    return Value(format("%.1f %@", value.doubleValue(), localizedString("BPM")));
}

}  // namespace mixlo
