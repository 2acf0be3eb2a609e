// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Transformers/BeatIntervalLabelTransformer.h"

#include "Classes/Model/Transformers/BeatIntervalTransformer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(BeatIntervalLabelTransformer, ValueTransformer) {}

Value BeatIntervalLabelTransformer::transformedValue(const Value& value) const {
    Value count = ValueTransformer::valueTransformer<BeatIntervalTransformer>()->transformedValue(value);
    if (!count.isString()) return Value();
    return Value(format(localizedString(value.floatValue() > 1 ? "%@ Beats" : "%@ Beat"), count.stringValue()));
}

}  // namespace mixlo
