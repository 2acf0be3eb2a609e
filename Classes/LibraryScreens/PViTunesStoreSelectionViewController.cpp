// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PViTunesStoreSelectionViewController.h"

#include "External/MediaLibrary/MediaLibrary/Store/PViTunesGenre.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreCountry.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/NavigationItem.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PViTunesStoreSelectionViewController, TableViewController) { builder.mainThreadOnly(); }

PViTunesStoreSelectionViewController::PViTunesStoreSelectionViewController(std::string selected)
    : TableViewController(TableViewStyle::Grouped), selected_(std::move(selected)) {
    for (StoreCountryName& country : storeCountryNames(shippedStoreCountryCodes())) {
        stores_.push_back(country.name);
        countryToCountryCodeStoreMappings_[country.name] = std::move(country.code);
    }
}

void PViTunesStoreSelectionViewController::loadView() {
    TableViewController::loadView();
    tableView().registerCell(kCellIdentifier,
                             [] { return make<TableViewCell>(TableViewCellStyle::Default, kCellIdentifier); });
    navigationItem().setTitle(localizedString("Select iTunes Store"));
    WeakRef<PViTunesStoreSelectionViewController> weak(this);
    navigationItem().setRightBarButtonItem(BarButtonItem::system(BarButtonItem::SystemItem::Done, [weak] {
        if (auto self = weak.lock()) self->done();
    }));
}

void PViTunesStoreSelectionViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    tableView().reloadData();
    if (int row = selectedRow(); row >= 0) tableView().scrollToRow({0, row}, TableViewScrollPosition::Middle, false);
}

unsigned PViTunesStoreSelectionViewController::supportedInterfaceOrientations() const {
    return kAllOrientations & ~orientationMask(kOrientationPortraitUpsideDown);
}

int PViTunesStoreSelectionViewController::selectedRow() const {
    for (std::size_t i = 0; i < stores_.size(); ++i)
        if (countryToCountryCodeStoreMappings_.at(stores_[i]) == selected_) return static_cast<int>(i);
    return -1;
}

Ref<TableViewCell> PViTunesStoreSelectionViewController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(kCellIdentifier);
    const std::string& name = stores_[static_cast<std::size_t>(path.row)];
    cell->textLabel().setText(name);
    cell->setAccessoryType(path.row == selectedRow() ? TableViewCellAccessory::Checkmark
                                                     : TableViewCellAccessory::None);
    return cell;
}

void PViTunesStoreSelectionViewController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    selected_ = countryToCountryCodeStoreMappings_.at(stores_[static_cast<std::size_t>(path.row)]);
    table.reloadData();
}

void PViTunesStoreSelectionViewController::done() {
    if (delegate_) delegate_->iTunesStoreSelectionViewControllerDidFinish(*this);
}

}  // namespace mixlo
