// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/lists/RowGeometry.h"

#include <algorithm>

namespace mixlo {

void RowGeometry::build(const std::vector<Section>& sections) {
    sectionStart_.assign(1, 0.0);
    headers_.clear();
    footers_.clear();
    firstRow_.assign(1, 0);
    rowStart_.clear();
    double y = 0;
    for (const Section& s : sections) {
        headers_.push_back(s.header);
        footers_.push_back(s.footer);
        y += s.header;
        for (double h : s.rows) {
            rowStart_.push_back(y);
            y += h;
        }
        y += s.footer;
        sectionStart_.push_back(y);
        firstRow_.push_back(int(rowStart_.size()));
    }
    rowStart_.push_back(y);
}

double RowGeometry::rowHeight(IndexPath path) const {
    int flat = firstRow_[path.section] + path.row;
    // The last row of a section ends where its footer begins.
    double end = path.row + 1 < rowCount(path.section) ? rowStart_[flat + 1]
                                                       : sectionBottom(path.section) - footers_[path.section];
    return end - rowStart_[flat];
}

std::optional<int> RowGeometry::sectionAt(double y) const {
    if (sectionCount() == 0) return std::nullopt;
    auto it = std::upper_bound(sectionStart_.begin(), sectionStart_.end(), y);
    int s = int(it - sectionStart_.begin()) - 1;
    return std::clamp(s, 0, sectionCount() - 1);
}

IndexPath RowGeometry::pathOfFlat(int flat) const {
    auto it = std::upper_bound(firstRow_.begin(), firstRow_.end(), flat);
    int section = int(it - firstRow_.begin()) - 1;
    return {section, flat - firstRow_[section]};
}

std::optional<IndexPath> RowGeometry::rowAt(double y) const {
    if (y < 0 || y >= height() || rowStart_.size() < 2) return std::nullopt;
    auto it = std::upper_bound(rowStart_.begin(), rowStart_.end() - 1, y);
    if (it == rowStart_.begin()) return std::nullopt;
    IndexPath path = pathOfFlat(int(it - rowStart_.begin()) - 1);
    if (y >= rowTop(path) + rowHeight(path)) return std::nullopt;  // the footer below it
    return path;
}

void RowGeometry::rowsIn(double top, double bottom, std::vector<IndexPath>& rows) const {
    rows.clear();
    int total = int(rowStart_.size()) - 1;
    if (total == 0 || bottom <= top) return;
    auto it = std::upper_bound(rowStart_.begin(), rowStart_.end() - 1, top);
    int flat = std::max(0, int(it - rowStart_.begin()) - 1);
    for (; flat < total && rowStart_[flat] < bottom; ++flat) {
        IndexPath path = pathOfFlat(flat);
        if (rowTop(path) + rowHeight(path) > top && rowHeight(path) > 0) rows.push_back(path);
    }
}

}  // namespace mixlo
