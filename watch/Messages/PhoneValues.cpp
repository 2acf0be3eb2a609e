// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Messages/PhoneValues.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Utf8.h"

namespace mixlo::watch::PhoneValues {

namespace {

bool isNumber(const Value& value) {
    switch (value.kind()) {
    case Value::Kind::Int32:
    case Value::Kind::Int64:
    case Value::Kind::UInt64:
    case Value::Kind::Float:
    case Value::Kind::Double:
        return true;
    default:
        return false;
    }
}

std::optional<std::string> text(const Value& value) {
    if (!value.isString()) return std::nullopt;
    const std::string& s = value.stringValue();
    if (s.size() > kMaxTextBytes || !isValidUtf8(s)) return std::nullopt;
    return s;
}

}  // namespace

bool readBool(const Dictionary& message, const char* key) {
    Value value = message.get(key);
    return value.kind() == Value::Kind::Bool && value.boolValue();
}

double readNumber(const Dictionary& message, const char* key, double low, double high) {
    Value value = message.get(key);
    if (!isNumber(value)) return std::clamp(0.0, low, high);
    double number = value.doubleValue();
    if (!std::isfinite(number)) number = 0.0;
    return std::clamp(number, low, high);
}

std::int64_t readSeconds(const Dictionary& message, const char* key) {
    return static_cast<std::int64_t>(readNumber(message, key, 0.0, kMaxSeconds));
}

std::int64_t readBpm(const Dictionary& message, const char* key) {
    return static_cast<std::int64_t>(readNumber(message, key, 0.0, kMaxBpm));
}

std::optional<std::string> readText(const Dictionary& message, const char* key) { return text(message.get(key)); }

std::vector<std::string> readTexts(const Dictionary& message, const char* key) {
    std::vector<std::string> texts;
    Value value = message.get(key);
    if (value.kind() != Value::Kind::Array) return texts;
    for (const Value& item : value.arrayValue()) {
        if (texts.size() == kMaxTransitions) break;
        if (auto s = text(item)) texts.push_back(std::move(*s));
    }
    return texts;
}

}  // namespace mixlo::watch::PhoneValues
