// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "platform/ui/lists/IndexPath.h"

namespace mixlo {

// Where a collection's items go when some are deleted (named by their index
// paths before) or inserted (named by their index paths after), within
// sections that stay. Made only when the paths exist, are distinct and the
// counts before and after add up with them.
class CollectionUpdate {
public:
    static std::optional<CollectionUpdate> deleting(const std::vector<int>& before, const std::vector<IndexPath>& paths,
                                                    const std::vector<int>& after);
    static std::optional<CollectionUpdate> inserting(const std::vector<int>& before,
                                                     const std::vector<IndexPath>& paths,
                                                     const std::vector<int>& after);

    // Absent for a deleted item.
    std::optional<IndexPath> pathAfter(IndexPath before) const;
    // Absent for an inserted item.
    std::optional<IndexPath> pathBefore(IndexPath after) const;

private:
    // Per section, per item: its index on the other side, -1 for none.
    std::vector<std::vector<int>> afterOf_, beforeOf_;
};

}  // namespace mixlo
