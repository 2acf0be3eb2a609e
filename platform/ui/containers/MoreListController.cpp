// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/containers/MoreListController.h"

#include "platform/ui/containers/TabBarItem.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MoreListController, TableViewController) { builder.mainThreadOnly(); }

namespace {
constexpr const char* kCellIdentifier = "MoreCell";
}  // namespace

MoreListController::MoreListController() : TableViewController(TableViewStyle::Plain) {}

void MoreListController::setControllers(std::vector<Ref<ViewController>> controllers) {
    controllers_ = std::move(controllers);
    if (isViewLoaded()) tableView().reloadData();
}

int MoreListController::numberOfRows(TableView&, int) { return static_cast<int>(controllers_.size()); }

Ref<TableViewCell> MoreListController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) cell = make<TableViewCell>(TableViewCellStyle::Default, kCellIdentifier);
    TabBarItem& item = tabBarItemOf(*controllers_[static_cast<std::size_t>(path.row)]);
    cell->textLabel().setText(item.title());
    cell->imageView().setImage(item.image());
    cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
    return cell;
}

void MoreListController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    if (chooser_) chooser_(static_cast<std::size_t>(path.row));
}

}  // namespace mixlo
