// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "platform/ui/lists/IndexPath.h"

namespace mixlo {

// Where the sections and rows of a list lie along its height: each section
// is its header, its rows and its footer, one after the other. Offsets are
// prefix sums, so finding the row at a height takes O(log n) at any size.
class RowGeometry {
public:
    struct Section {
        double header = 0;
        double footer = 0;
        std::vector<double> rows;  // heights
    };
    void build(const std::vector<Section>& sections);

    int sectionCount() const { return int(sectionStart_.size()) - 1; }
    int rowCount(int section) const { return firstRow_[section + 1] - firstRow_[section]; }
    double height() const { return sectionStart_.back(); }

    double sectionTop(int section) const { return sectionStart_[section]; }
    double sectionBottom(int section) const { return sectionStart_[section + 1]; }
    double headerHeight(int section) const { return headers_[section]; }
    double footerHeight(int section) const { return footers_[section]; }
    double rowTop(IndexPath path) const { return rowStart_[firstRow_[path.section] + path.row]; }
    double rowHeight(IndexPath path) const;
    bool contains(IndexPath path) const {
        return path.section >= 0 && path.section < sectionCount() && path.row >= 0 && path.row < rowCount(path.section);
    }

    // The section whose span holds y, clamped to the first and last; none without sections.
    std::optional<int> sectionAt(double y) const;
    // The row whose span holds y, none in a header, a footer or outside.
    std::optional<IndexPath> rowAt(double y) const;
    // The rows meeting [top, bottom), in order, into `rows` (cleared first;
    // its capacity is kept, so a steady scroll allocates nothing here).
    void rowsIn(double top, double bottom, std::vector<IndexPath>& rows) const;
    std::vector<IndexPath> rowsIn(double top, double bottom) const {
        std::vector<IndexPath> rows;
        rowsIn(top, bottom, rows);
        return rows;
    }

private:
    IndexPath pathOfFlat(int flat) const;

    std::vector<double> sectionStart_;  // per section and one past the last
    std::vector<double> headers_, footers_;
    std::vector<int> firstRow_;     // flat index of each section's first row, and the total
    std::vector<double> rowStart_;  // per flat row, and one past the last
};

}  // namespace mixlo
