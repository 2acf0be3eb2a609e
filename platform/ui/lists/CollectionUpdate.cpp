// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/lists/CollectionUpdate.h"

#include <algorithm>

namespace mixlo {

namespace {

using Map = std::vector<std::vector<int>>;

// Per section, which of `counts`' items `paths` names; absent when a path is
// outside them or named twice.
std::optional<std::vector<std::vector<bool>>> marked(const std::vector<int>& counts,
                                                     const std::vector<IndexPath>& paths) {
    std::vector<std::vector<bool>> marks(counts.size());
    for (std::size_t s = 0; s < counts.size(); ++s)
        marks[s].assign(static_cast<std::size_t>(std::max(0, counts[s])), false);
    for (IndexPath p : paths) {
        if (p.section < 0 || p.section >= static_cast<int>(counts.size())) return std::nullopt;
        if (p.row < 0 || p.row >= counts[p.section]) return std::nullopt;
        if (marks[p.section][p.row]) return std::nullopt;
        marks[p.section][p.row] = true;
    }
    return marks;
}

// Pairs the unmarked items of `from` with the items of `to` in order.
std::optional<Map> pairUnmarked(const std::vector<std::vector<bool>>& marks, const std::vector<int>& to) {
    if (marks.size() != to.size()) return std::nullopt;
    Map map(marks.size());
    for (std::size_t s = 0; s < marks.size(); ++s) {
        int next = 0;
        map[s].reserve(marks[s].size());
        for (bool gone : marks[s]) map[s].push_back(gone ? -1 : next++);
        if (next != to[s]) return std::nullopt;
    }
    return map;
}

// The other direction of a pairing, for `counts` items per section.
Map inverse(const Map& map, const std::vector<int>& counts) {
    Map back(counts.size());
    for (std::size_t s = 0; s < counts.size(); ++s) {
        back[s].assign(static_cast<std::size_t>(std::max(0, counts[s])), -1);
        for (std::size_t i = 0; i < map[s].size(); ++i)
            if (map[s][i] >= 0) back[s][map[s][i]] = static_cast<int>(i);
    }
    return back;
}

std::optional<IndexPath> look(const Map& map, IndexPath p) {
    if (p.section < 0 || p.section >= static_cast<int>(map.size())) return std::nullopt;
    const auto& items = map[p.section];
    if (p.row < 0 || p.row >= static_cast<int>(items.size()) || items[p.row] < 0) return std::nullopt;
    return IndexPath{p.section, items[p.row]};
}

}  // namespace

std::optional<CollectionUpdate> CollectionUpdate::deleting(const std::vector<int>& before,
                                                           const std::vector<IndexPath>& paths,
                                                           const std::vector<int>& after) {
    auto marks = marked(before, paths);
    if (!marks) return std::nullopt;
    auto forward = pairUnmarked(*marks, after);
    if (!forward) return std::nullopt;
    CollectionUpdate u;
    u.beforeOf_ = inverse(*forward, after);
    u.afterOf_ = std::move(*forward);
    return u;
}

std::optional<CollectionUpdate> CollectionUpdate::inserting(const std::vector<int>& before,
                                                            const std::vector<IndexPath>& paths,
                                                            const std::vector<int>& after) {
    auto marks = marked(after, paths);
    if (!marks) return std::nullopt;
    auto backward = pairUnmarked(*marks, before);
    if (!backward) return std::nullopt;
    CollectionUpdate u;
    u.afterOf_ = inverse(*backward, before);
    u.beforeOf_ = std::move(*backward);
    return u;
}

std::optional<IndexPath> CollectionUpdate::pathAfter(IndexPath before) const { return look(afterOf_, before); }

std::optional<IndexPath> CollectionUpdate::pathBefore(IndexPath after) const { return look(beforeOf_, after); }

}  // namespace mixlo
