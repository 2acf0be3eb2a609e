// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Transformers/BPMDecimalTransformer.h"

#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(BPMDecimalTransformer, ValueTransformer) {}

Value BPMDecimalTransformer::transformedValue(const Value& value) const {
    if (!value.isNumber()) return Value();
    return Value(format("%.1f", value.doubleValue()));
}

}  // namespace mixlo
