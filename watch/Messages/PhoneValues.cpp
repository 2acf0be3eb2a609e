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

std::optional<PixelSize> readArtworkSize(const Value& value) {
    if (value.kind() != Value::Kind::Data) return std::nullopt;
    const Data& png = value.dataValue();
    // The signature, then the IHDR chunk: length 13, type, width, height (big-endian).
    static const std::uint8_t kHeader[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                           0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (png.size() < sizeof kHeader + 8 || !std::equal(std::begin(kHeader), std::end(kHeader), png.begin()))
        return std::nullopt;
    auto word = [&](std::size_t at) {
        return (std::uint32_t(png[at]) << 24) | (std::uint32_t(png[at + 1]) << 16) | (std::uint32_t(png[at + 2]) << 8) |
               std::uint32_t(png[at + 3]);
    };
    const std::uint32_t width = word(16), height = word(20);
    if (width < 1 || height < 1 || width > kMaxArtworkSide || height > kMaxArtworkSide) return std::nullopt;
    return PixelSize{int(width), int(height)};
}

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
