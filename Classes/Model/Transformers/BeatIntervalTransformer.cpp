// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Transformers/BeatIntervalTransformer.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(BeatIntervalTransformer, ValueTransformer) {}

namespace {
// Truncated toward zero into a 32-bit count, when it fits.
bool truncatedCount(double x, std::int32_t& out) {
    double t = std::trunc(x);
    if (!std::isfinite(t) || t < std::numeric_limits<std::int32_t>::min() ||
        t > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(t);
    return true;
}
}  // namespace

Value BeatIntervalTransformer::transformedValue(const Value& value) const {
    if (!value.isNumber()) return Value();
    double v = value.floatValue();
    std::int32_t n = 0;
    if (!(v > 0) || !std::isfinite(v)) return Value();
    if (v >= 1) return truncatedCount(v, n) ? Value(format("%i", n)) : Value();
    return truncatedCount(1 / v, n) ? Value(format("1/%i", n)) : Value();
}

}  // namespace mixlo
