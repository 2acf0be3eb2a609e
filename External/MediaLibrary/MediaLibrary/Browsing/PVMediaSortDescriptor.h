// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// One key of the media items and a direction. Comparisons by key:
// - "title", "artist" and other texts: full case folding, then code points;
// - "bpm" and "key": the tempo and key comparisons, unknown values last in
//   either direction (a key is known only as an index 0..23);
// - anything else ("time"): numbers by value.
// Equal values keep their order.
struct PVMediaSortDescriptor {
    std::string key;
    bool ascending = true;

    bool operator==(const PVMediaSortDescriptor&) const = default;
};

// The items sorted by the descriptor, each read once by key (any thread the
// items allow).
std::vector<Ref<Object>> sortItems(const std::vector<Ref<Object>>& items, const PVMediaSortDescriptor& descriptor);

// A key index as the sorts and the key match read it: 0..23, or -1 for
// anything else (nil, out of range, not a number).
int knownKeyIndex(const Value& key);

}  // namespace mixlo
