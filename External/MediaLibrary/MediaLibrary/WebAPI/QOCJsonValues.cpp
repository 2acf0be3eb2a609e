// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCJsonValues.h"

#include <cmath>

namespace mixlo {

namespace {

std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

const nlohmann::json* normalisedValue(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    if ((it->is_array() || it->is_object()) && it->empty()) return nullptr;
    if (it->is_string() && trimmed(it->get_ref<const std::string&>()).empty()) return nullptr;
    return &*it;
}

std::optional<std::string> normalisedString(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = normalisedValue(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return trimmed(value->get_ref<const std::string&>());
}

std::optional<double> normalisedNumber(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = normalisedValue(object, key);
    if (!value || !value->is_number()) return std::nullopt;
    const double number = value->get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

std::optional<std::int64_t> normalisedInteger(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = normalisedValue(object, key);
    if (value && value->is_number_integer()) return value->get<std::int64_t>();
    auto number = normalisedNumber(object, key);
    // Beyond ±2^62 a double no longer converts safely; such values are not the service's.
    if (!number || std::fabs(*number) > 4.6e18) return std::nullopt;
    return static_cast<std::int64_t>(*number);
}

std::optional<bool> normalisedBool(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = normalisedValue(object, key);
    if (!value || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

bool isSpotifyId(std::string_view text) {
    if (text.empty() || text.size() > 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

}  // namespace mixlo
