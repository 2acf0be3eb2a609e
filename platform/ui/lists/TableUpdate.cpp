// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/lists/TableUpdate.h"

#include "platform/runtime/Log.h"

namespace mixlo {

bool TableUpdate::empty() const {
    return insertRows_.empty() && deleteRows_.empty() && reloadRows_.empty() && insertSections_.empty() &&
           deleteSections_.empty() && reloadSections_.empty();
}

bool TableUpdate::resolve(const std::vector<int>& before, const std::vector<int>& after, std::string& problem) {
    const int oldCount = int(before.size()), newCount = int(after.size());
    for (const auto& [s, a] : deleteSections_) {
        if (s < 0 || s >= oldCount) return problem = format("deleted section %d of %d", s, oldCount), false;
    }
    for (const auto& [s, a] : reloadSections_) {
        if (s < 0 || s >= oldCount) return problem = format("reloaded section %d of %d", s, oldCount), false;
    }
    for (const auto& [s, a] : insertSections_) {
        if (s < 0 || s >= newCount) return problem = format("inserted section %d of %d", s, newCount), false;
    }
    int expected = oldCount - int(deleteSections_.size()) + int(insertSections_.size());
    if (expected != newCount) {
        problem = format("%d sections after the update, expected %d (%d before, %d inserted, %d deleted)", newCount,
                         expected, oldCount, int(insertSections_.size()), int(deleteSections_.size()));
        return false;
    }
    // The sections that stay fill the places no insertion takes, in order.
    oldToNew_.assign(oldCount, -1);
    newToOld_.assign(newCount, -1);
    int next = 0;
    for (int s = 0; s < oldCount; ++s) {
        if (deleteSections_.count(s)) continue;
        while (insertSections_.count(next)) ++next;
        oldToNew_[s] = next;
        newToOld_[next] = s;
        ++next;
    }
    deletedIn_.clear();
    insertedIn_.clear();
    for (const auto& [p, a] : deleteRows_) {
        if (p.section < 0 || p.section >= oldCount || p.row < 0 || p.row >= before[p.section])
            return problem = format("deleted row %d of section %d", p.row, p.section), false;
        deletedIn_[p.section].insert(p.row);
    }
    for (const auto& [p, a] : reloadRows_) {
        if (p.section < 0 || p.section >= oldCount || p.row < 0 || p.row >= before[p.section])
            return problem = format("reloaded row %d of section %d", p.row, p.section), false;
    }
    for (const auto& [p, a] : insertRows_) {
        if (p.section < 0 || p.section >= newCount || p.row < 0 || p.row >= after[p.section])
            return problem = format("inserted row %d of section %d", p.row, p.section), false;
        insertedIn_[p.section].insert(p.row);
    }
    for (int s = 0; s < newCount; ++s) {
        int old = newToOld_[s];
        if (old < 0 || reloadSections_.count(old)) continue;
        int deleted = deletedIn_.count(old) ? int(deletedIn_[old].size()) : 0;
        int inserted = insertedIn_.count(s) ? int(insertedIn_[s].size()) : 0;
        if (before[old] - deleted + inserted != after[s]) {
            problem =
                format("section %d has %d rows after the update, expected %d (%d before, %d inserted, %d deleted)", s,
                       after[s], before[old] - deleted + inserted, before[old], inserted, deleted);
            return false;
        }
    }
    return true;
}

std::optional<int> TableUpdate::newSection(int old) const {
    if (old < 0 || old >= int(oldToNew_.size()) || oldToNew_[old] < 0) return std::nullopt;
    return oldToNew_[old];
}

std::optional<IndexPath> TableUpdate::newPath(IndexPath old) const {
    std::optional<int> s = newSection(old.section);
    if (!s) return std::nullopt;
    if (reloadSections_.count(old.section)) return IndexPath{*s, old.row};
    int row = old.row;
    if (auto it = deletedIn_.find(old.section); it != deletedIn_.end()) {
        if (it->second.count(old.row)) return std::nullopt;
        row -= int(std::distance(it->second.begin(), it->second.lower_bound(old.row)));
    }
    if (auto it = insertedIn_.find(*s); it != insertedIn_.end()) {
        for (int inserted : it->second) {
            if (inserted <= row) ++row;
        }
    }
    return IndexPath{*s, row};
}

std::optional<IndexPath> TableUpdate::oldPath(IndexPath path) const {
    if (path.section < 0 || path.section >= int(newToOld_.size())) return std::nullopt;
    int old = newToOld_[path.section];
    if (old < 0) return std::nullopt;
    if (reloadSections_.count(old)) return IndexPath{old, path.row};
    int row = path.row;
    if (auto it = insertedIn_.find(path.section); it != insertedIn_.end()) {
        if (it->second.count(row)) return std::nullopt;
        row -= int(std::distance(it->second.begin(), it->second.lower_bound(row)));
    }
    if (auto it = deletedIn_.find(old); it != deletedIn_.end()) {
        for (int deleted : it->second) {
            if (deleted <= row) ++row;
        }
    }
    return IndexPath{old, row};
}

bool TableUpdate::isReloaded(IndexPath old) const {
    return reloadRows_.count(old) || reloadSections_.count(old.section);
}

TableViewRowAnimation TableUpdate::leaving(IndexPath old) const {
    if (auto it = deleteRows_.find(old); it != deleteRows_.end()) return it->second;
    if (auto it = reloadRows_.find(old); it != reloadRows_.end()) return it->second;
    if (auto it = deleteSections_.find(old.section); it != deleteSections_.end()) return it->second;
    if (auto it = reloadSections_.find(old.section); it != reloadSections_.end()) return it->second;
    return TableViewRowAnimation::Automatic;
}

TableViewRowAnimation TableUpdate::arriving(IndexPath path) const {
    if (auto it = insertRows_.find(path); it != insertRows_.end()) return it->second;
    if (auto it = insertSections_.find(path.section); it != insertSections_.end()) return it->second;
    if (std::optional<IndexPath> old = oldPath(path)) return leaving(*old);  // a reload comes in as it left
    return TableViewRowAnimation::Automatic;
}

}  // namespace mixlo
