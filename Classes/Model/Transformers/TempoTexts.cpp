// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Transformers/TempoTexts.h"

#include <cmath>

#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

std::optional<double> tempoChangePercent(const Value& value) {
    if (!value.isNumber()) return std::nullopt;
    return static_cast<double>((value.floatValue() - 1.0f) * 100.0f);
}

Value signedTempoText(const Value& value, const char* unchanged) {
    auto p = tempoChangePercent(value);
    if (!p) return Value();
    if (std::abs(*p) < 0.001) return Value(localizedString(unchanged));
    return Value(format("%+.2f%%", *p));
}

}  // namespace mixlo
