// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Transformers/BeatIntervalUppercaseLabelTransformer.h"

#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(BeatIntervalUppercaseLabelTransformer, ValueTransformer) {}

Value BeatIntervalUppercaseLabelTransformer::transformedValue(const Value& value) const {
    if (!value.isNumber()) return Value();
    double beats = value.doubleValue();
    // The number as a number object prints itself: no trailing zeros.
    std::string number = format("%g", beats);
    return Value(format(beats == 1.0 ? "%@ BEAT" : "%@ BEATS", number));
}

}  // namespace mixlo
