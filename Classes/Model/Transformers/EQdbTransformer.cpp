// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Transformers/EQdbTransformer.h"

#include <cmath>

#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(EQdbTransformer, ValueTransformer) {}

Value EQdbTransformer::transformedValue(const Value& value) const {
    if (!value.isNumber()) return Value();
    float v = value.floatValue();
    if (std::abs(v) < 0.001f) return Value("0dB");
    return Value(format("%.2fdB", static_cast<double>(v)));
}

}  // namespace mixlo
