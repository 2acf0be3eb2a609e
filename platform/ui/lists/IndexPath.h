// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <compare>

namespace mixlo {

// A row of a sectioned list: its section and its place in the section.
struct IndexPath {
    int section = 0;
    int row = 0;
    auto operator<=>(const IndexPath&) const = default;
};

}  // namespace mixlo
