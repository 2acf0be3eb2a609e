// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/lists/TableViewChange.h"

namespace mixlo {

void followChange(TableView& table, const Change& change, int section) {
    std::vector<IndexPath> rows;
    for (std::size_t i : change.indexes) rows.push_back({section, static_cast<int>(i)});
    if (change.kind == ChangeKind::Insertion)
        table.insertRows(rows, TableViewRowAnimation::Automatic);
    else if (change.kind == ChangeKind::Removal)
        table.deleteRows(rows, TableViewRowAnimation::Automatic);
    else
        table.reloadData();
}

}  // namespace mixlo
