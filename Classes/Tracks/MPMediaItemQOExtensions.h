// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/media/MusicItem.h"
#include "platform/media/MusicLibrary.h"

namespace mixlo {

// Device-library persistent identifiers as the tracks store them: upper-case
// hexadecimal without leading zeros, and finding an item by one.
struct MPMediaItemQOExtensions {
    // A string is converted first; the last item of the library (the
    // default library when null) with that identifier, nil when none.
    static Ref<MusicItem> mediaItemForPersistentID(const Value& identifier, MusicLibrary* library = nullptr);
    static std::string persistentIDStringForNumber(std::uint64_t number);
    // The leading hexadecimal digits (after an optional "0x"); none when
    // there are none or they overflow 64 bits.
    static std::optional<std::uint64_t> persistentIDNumberForString(const std::string& text);
    static std::string persistentIDString(const MusicItem& item) {
        return persistentIDStringForNumber(item.persistentID());
    }
};

}  // namespace mixlo
