// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// A titled run of a data source's items.
struct PVMediaContentSection {
    std::string title;
    std::uint64_t location = 0, length = 0;

    bool operator==(const PVMediaContentSection&) const = default;
};

// How section titles are made from the sort key's values: through the
// key's transformer when it has one; a number as its whole part; a string
// whole for extended information ("bpm", "key"), else its first grapheme
// upper-cased; anything else "".
struct PVMediaSectionTitling {
    std::string key;
    Ref<ValueTransformer> transformer;  // may be null
    bool extendedInfo = false;

    std::string titleFor(const Value& value) const;
};

// Sections over runs of equal titles of the sorted items, in order (a title
// may recur after another); empty when there are no items.
std::vector<PVMediaContentSection> sectionsForItems(const std::vector<Ref<Object>>& items,
                                                    const PVMediaSectionTitling& titling);

// The first grapheme of a UTF-8 text, upper-cased (empty for an empty text).
std::string upperCasedFirstGrapheme(const std::string& text);

}  // namespace mixlo
