// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/lists/IndexPath.h"

namespace mixlo {

// How rows and sections come and go in an update.
enum class TableViewRowAnimation : std::int32_t {
    Fade = 0,
    Right = 1,
    Left = 2,
    Top = 3,
    Bottom = 4,
    None = 5,
    Middle = 6,
    Automatic = 100,
};

// One batch of row and section changes, checked against the counts before
// and after it and turned into where every row went. Deletions and reloads
// name rows and sections as they were; insertions as they will be.
class TableUpdate {
public:
    void insertRow(IndexPath path, TableViewRowAnimation a) { insertRows_[path] = a; }
    void deleteRow(IndexPath path, TableViewRowAnimation a) { deleteRows_[path] = a; }
    void reloadRow(IndexPath path, TableViewRowAnimation a) { reloadRows_[path] = a; }
    void insertSection(int s, TableViewRowAnimation a) { insertSections_[s] = a; }
    void deleteSection(int s, TableViewRowAnimation a) { deleteSections_[s] = a; }
    void reloadSection(int s, TableViewRowAnimation a) { reloadSections_[s] = a; }
    bool empty() const;

    // Checks the batch against the row counts per section before and after.
    // On failure answers false and describes what does not add up.
    bool resolve(const std::vector<int>& before, const std::vector<int>& after, std::string& problem);

    // Where a row that was at `old` is now; none when it was deleted (or its section was).
    std::optional<IndexPath> newPath(IndexPath old) const;
    // Where a row now at `path` was; none when it is new (inserted, or in an inserted section).
    std::optional<IndexPath> oldPath(IndexPath path) const;
    // Whether the row at `old` gets a new cell (a reload of it or its section).
    bool isReloaded(IndexPath old) const;
    std::optional<int> newSection(int old) const;
    // Whether the section at `old` is reloaded: its header and footer are asked for again.
    bool isSectionReloaded(int old) const { return reloadSections_.count(old) != 0; }
    // The animation of a row leaving from `old`, and of one arriving at `path`.
    TableViewRowAnimation leaving(IndexPath old) const;
    TableViewRowAnimation arriving(IndexPath path) const;

private:
    std::map<IndexPath, TableViewRowAnimation> insertRows_, deleteRows_, reloadRows_;
    std::map<int, TableViewRowAnimation> insertSections_, deleteSections_, reloadSections_;
    std::vector<int> oldToNew_, newToOld_;                 // -1: deleted, inserted
    std::map<int, std::set<int>> deletedIn_, insertedIn_;  // rows by old and by new section
};

}  // namespace mixlo
