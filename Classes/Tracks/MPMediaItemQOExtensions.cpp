// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/MPMediaItemQOExtensions.h"

#include <cstdio>

namespace mixlo {

Ref<MusicItem> MPMediaItemQOExtensions::mediaItemForPersistentID(const Value& identifier, MusicLibrary* library) {
    std::optional<std::uint64_t> number;
    if (identifier.isString()) {
        number = persistentIDNumberForString(identifier.stringValue());
    } else if (identifier.isNumber()) {
        number = static_cast<std::uint64_t>(identifier.int64Value());
    }
    if (!number) return nullptr;
    MusicQuery query({MediaPredicate::equal("persistentID", static_cast<std::int64_t>(*number))});
    auto items = query.items(library);
    return items.empty() ? nullptr : items.back();
}

std::string MPMediaItemQOExtensions::persistentIDStringForNumber(std::uint64_t number) {
    char text[20];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(number));
    return text;
}

std::optional<std::uint64_t> MPMediaItemQOExtensions::persistentIDNumberForString(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) i += 2;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (; i < text.size(); ++i, ++digits) {
        const char c = text[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) break;
        if (value >> 60) return std::nullopt;
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    if (digits == 0) return std::nullopt;
    return value;
}

}  // namespace mixlo
