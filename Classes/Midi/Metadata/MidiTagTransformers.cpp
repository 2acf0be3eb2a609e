// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's name-to-tag transformers and the float-to-integer one.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "Classes/Midi/Metadata/QOMidiButtonModeTagTransformer.h"
#include "Classes/Midi/Metadata/QOMidiControlTypeTagTransformer.h"
#include "Classes/Midi/Metadata/QOMidiFloatToIntTransformer.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMidiButtonModeTagTransformer, ValueTransformer) {}
MIXLO_DEFINE_CLASS(QOMidiControlTypeTagTransformer, ValueTransformer) {}
MIXLO_DEFINE_CLASS(QOMidiFloatToIntTransformer, ValueTransformer) {}

namespace {

constexpr std::array<std::string_view, 4> kButtonModes = {"toggle", "hold", "on", "off"};
constexpr std::array<std::string_view, 6> kControlTypes = {"button", "button-blinking", "control",
                                                           "rotary", "rotary-64",       "rotary-absolute"};

// Tags count from 1 in table order; names outside the table are 0.
template <std::size_t N>
Value tagForName(const std::array<std::string_view, N>& names, const Value& value) {
    if (!value.isString()) return Value();
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == value.stringValue()) return Value(std::int32_t(i + 1));
    return Value(std::int32_t(0));
}

template <std::size_t N>
Value nameForTag(const std::array<std::string_view, N>& names, const Value& value) {
    if (!value.isNumber()) return Value();
    const double tag = value.doubleValue();
    for (std::size_t i = 0; i < N; ++i)
        if (tag == double(i + 1)) return Value(std::string(names[i]));
    return Value();
}

}  // namespace

Value QOMidiButtonModeTagTransformer::transformedValue(const Value& value) const {
    return tagForName(kButtonModes, value);
}
Value QOMidiButtonModeTagTransformer::reverseTransformedValue(const Value& value) const {
    return nameForTag(kButtonModes, value);
}

Value QOMidiControlTypeTagTransformer::transformedValue(const Value& value) const {
    return tagForName(kControlTypes, value);
}
Value QOMidiControlTypeTagTransformer::reverseTransformedValue(const Value& value) const {
    return nameForTag(kControlTypes, value);
}

Value QOMidiFloatToIntTransformer::reverseTransformedValue(const Value& value) const {
    if (!value.isNumber()) return Value();
    const float f = value.floatValue();
    if (!std::isfinite(f)) return Value();
    // Integers beyond 64 bits have no representation; they keep their extreme.
    const double rounded = std::round(double(f));
    constexpr double limit = 9.2e18;
    return Value(std::int64_t(std::clamp(rounded, -limit, limit)));
}

}  // namespace mixlo
