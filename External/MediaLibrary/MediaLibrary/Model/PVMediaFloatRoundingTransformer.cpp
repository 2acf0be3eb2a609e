// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaFloatRoundingTransformer.h"

#include <cmath>

#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaFloatRoundingTransformer, ValueTransformer) {}

Value PVMediaFloatRoundingTransformer::transformedValue(const Value& value) const {
    if (!value.isNumber() || !std::isfinite(value.doubleValue())) return Value();
    const double rounded = std::round(value.doubleValue());
    if (std::fabs(rounded) > 9.0e18) return Value();  // beyond a long
    return Value(format("%ld", static_cast<long>(rounded)));
}

}  // namespace mixlo
