// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/TableListChanges.h"

namespace mixlo {

void applyListChange(TableView& table, const Change& change, int section) {
    std::vector<IndexPath> paths;
    for (std::size_t i : change.indexes) paths.push_back({section, int(i)});
    switch (change.kind) {
    case ChangeKind::Insertion:
        table.insertRows(paths, TableViewRowAnimation::Automatic);
        break;
    case ChangeKind::Removal:
        table.deleteRows(paths, TableViewRowAnimation::Automatic);
        break;
    case ChangeKind::Setting:
    case ChangeKind::Replacement:
        table.reloadData();
        break;
    }
}

}  // namespace mixlo
