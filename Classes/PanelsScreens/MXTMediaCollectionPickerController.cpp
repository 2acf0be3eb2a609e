// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/PanelsScreens/MXTMediaCollectionPickerController.h"

#include <algorithm>

#include "Classes/App/Support/QOExtensions.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTMediaCollectionPickerController, TableViewController) { builder.mainThreadOnly(); }

MXTMediaCollectionPickerController::MXTMediaCollectionPickerController() : TableViewController(TableViewStyle::Plain) {}

MXTMediaCollectionPickerController::MXTMediaCollectionPickerController(
    MXTMediaCollectionPickerControllerDelegate* delegate, Value selectedCollectionID, std::int64_t groupingType)
    : TableViewController(TableViewStyle::Plain),
      delegate_(delegate),
      selectedID_(std::move(selectedCollectionID)),
      selectedGrouping_(groupingType) {}

void MXTMediaCollectionPickerController::viewDidLoad() {
    TableViewController::viewDidLoad();
    navigationItem().setTitle(localizedString("Source"));
}

void MXTMediaCollectionPickerController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    updateStatusBarHiddenState(*this, 3);
    setPreferredContentSize(contentSizeForViewInPopover());
}

Size MXTMediaCollectionPickerController::contentSizeForViewInPopover() {
    TableView& table = tableView();
    table.reloadData();
    const int sections = table.numberOfSections();
    double height = 0;
    if (sections > 0) height = table.rectForSection(sections - 1).maxY();
    return {table.bounds().size.width, std::min(height, 500.0)};
}

Ref<TableViewCell> MXTMediaCollectionPickerController::pickerCell(TableView& table) {
    Ref<TableViewCell> cell = table.dequeueReusableCell("Cell");
    if (!cell) {
        cell = make<TableViewCell>(TableViewCellStyle::Subtitle, "Cell");
        cell->setBackgroundColor(Color::white(1));
        if (Label* detail = cell->detailTextLabel()) detail->setTextColor(Color::hsb(220.0 / 360.0, 0.1, 0.5));
        cell->separatorView().setBackgroundColor(Color::white(0.945));
    }
    cell->imageView().setImage(nullptr);
    cell->setAccessoryType(TableViewCellAccessory::None);
    cell->setAccessoryView(nullptr);
    if (Label* detail = cell->detailTextLabel()) detail->setText({});
    return cell;
}

}  // namespace mixlo
