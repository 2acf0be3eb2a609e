// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCJsonValues.h"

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

}  // namespace mixlo
