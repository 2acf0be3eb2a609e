// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "platform/ui/lists/TableView.h"

namespace mixlo::gallery {

// A plain table of 100 sections of 100 rows ("Section 7", "Row 7-03") with
// sticky headers, subtitle cells, a section index "0"..."9" (every tenth
// section), selection, swipe-to-delete and reordering in edit mode.
class SectionedRows : public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr int kSections = 100, kRowsPerSection = 100;

    explicit SectionedRows(TableView& table);

    int numberOfSections(TableView&) override { return int(rows_.size()); }
    int numberOfRows(TableView&, int section) override { return int(rows_[std::size_t(section)].size()); }
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    std::string titleForHeader(TableView&, int section) override;
    std::vector<std::string> sectionIndexTitles(TableView&) override;
    int sectionForSectionIndexTitle(TableView&, const std::string& title, int index) override;
    bool canEditRow(TableView&, IndexPath) override { return true; }
    bool canMoveRow(TableView&, IndexPath) override { return true; }
    void commitDelete(TableView& table, IndexPath path) override;
    void moveRow(TableView&, IndexPath from, IndexPath to) override;
    void didSelectRow(TableView& table, IndexPath path) override;

private:
    // Each row keeps the number it was made with, so moved and deleted rows keep their names.
    std::vector<std::vector<int>> rows_;
};

}  // namespace mixlo::gallery
