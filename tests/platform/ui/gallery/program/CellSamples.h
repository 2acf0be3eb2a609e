// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/lists/TableView.h"

namespace mixlo::gallery {

// A grouped table of one cell per style and per accessory, with footers.
class CellSamples : public TableViewDataSource {
public:
    explicit CellSamples(TableView& table) { table.setDataSource(this); }

    int numberOfSections(TableView&) override { return 2; }
    int numberOfRows(TableView&, int section) override { return section == 0 ? 4 : 6; }
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    std::string titleForHeader(TableView&, int section) override;
    std::string titleForFooter(TableView&, int section) override;
};

}  // namespace mixlo::gallery
