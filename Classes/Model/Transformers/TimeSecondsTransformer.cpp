// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Transformers/TimeSecondsTransformer.h"

#include <cmath>
#include <cstdlib>

#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(TimeSecondsTransformer, ValueTransformer) {}

Value TimeSecondsTransformer::transformedValue(const Value& value) const {
    if (!value.isNumber()) return Value();
    double seconds = value.doubleValue();
    if (!std::isfinite(seconds)) return Value();
    // Whole seconds, truncated toward zero; the sign is shown in front.
    long long whole = static_cast<long long>(std::trunc(seconds));
    const char* sign = seconds < 0 ? "-" : "";
    long long magnitude = std::llabs(whole);
    long long hours = magnitude / 3600, minutes = (magnitude % 3600) / 60, secs = magnitude % 60;
    if (magnitude < 3600) return Value(format("%s%02d:%02d", sign, minutes, secs));
    return Value(format("%s%d:%02d:%02d", sign, hours, minutes, secs));
}

}  // namespace mixlo
