// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Transformers/InvertPercentValueTransformer.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(InvertPercentValueTransformer, ValueTransformer) {}

Value InvertPercentValueTransformer::transformedValue(const Value& value) const {
    if (!value.isNumber()) return Value();
    return Value(1.0f - value.floatValue());
}

Value InvertPercentValueTransformer::reverseTransformedValue(const Value& value) const {
    return transformedValue(value);
}

}  // namespace mixlo
