// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/settings/SettingsValuesController.h"

#include "platform/ui/settings/SettingsPageController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(SettingsValuesController, TableViewController) { builder.mainThreadOnly(); }

SettingsValuesController::SettingsValuesController(SettingsPageController* page, Ref<SettingsSpecifier> specifier)
    : TableViewController(TableViewStyle::Grouped), page_(page), specifier_(std::move(specifier)) {
    navigationItem().setTitle(specifier_->title());
}

int SettingsValuesController::numberOfRows(TableView&, int section) {
    return specifier_ && section == 0 ? int(specifier_->values().size()) : 0;
}

Ref<TableViewCell> SettingsValuesController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell("SettingsValueCell");
    if (!cell) cell = make<TableViewCell>(TableViewCellStyle::Default, "SettingsValueCell");
    cell->textLabel().setText(specifier_->titles()[std::size_t(path.row)]);
    std::optional<std::size_t> chosen = specifier_->indexOfValue(SettingsPageController::shownValue(*specifier_));
    cell->setAccessoryType(chosen == std::size_t(path.row) ? TableViewCellAccessory::Checkmark
                                                           : TableViewCellAccessory::None);
    return cell;
}

void SettingsValuesController::didSelectRow(TableView& table, IndexPath path) {
    if (Ref<SettingsPageController> page = page_.lock())
        page->write(specifier_->values()[std::size_t(path.row)], *specifier_);
    for (IndexPath shown : table.visibleIndexPaths())
        if (TableViewCell* cell = table.cellForRow(shown))
            cell->setAccessoryType(shown.row == path.row ? TableViewCellAccessory::Checkmark
                                                         : TableViewCellAccessory::None);
    table.deselectRow(path, true);
}

}  // namespace mixlo
