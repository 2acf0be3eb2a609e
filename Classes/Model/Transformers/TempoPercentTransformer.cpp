// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Transformers/TempoPercentTransformer.h"

#include <cmath>
#include <cstdlib>

#include "Classes/Model/Transformers/TempoTexts.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(TempoPercentTransformer, ValueTransformer) {}

Value TempoPercentTransformer::transformedValue(const Value& value) const {
    auto p = tempoChangePercent(value);
    if (!p) return Value();
    if (std::abs(*p) < 0.001) return Value("0%");
    return Value(format("%.1f%%", *p));
}

Value TempoPercentTransformer::reverseTransformedValue(const Value& value) const {
    if (!value.isString()) return Value();
    std::string text = value.stringValue();
    if (auto percent = text.find('%'); percent != std::string::npos) text.erase(percent, 1);
    // The whole text must read as a number; anything else, "inf" and "nan" included, counts as 0.
    const char* begin = text.c_str();
    char* end = nullptr;
    double number = std::strtod(begin, &end);
    while (end && *end == ' ') ++end;
    if (end == begin || !end || *end != '\0' || !std::isfinite(number)) number = 0;
    return Value(static_cast<float>(number / 100 + 1));
}

}  // namespace mixlo
