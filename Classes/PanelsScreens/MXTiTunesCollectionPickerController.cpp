// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/PanelsScreens/MXTiTunesCollectionPickerController.h"

#include "Classes/Tracks/Automix/Rules/AutomixPanelRules.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTiTunesCollectionPickerController, MXTMediaCollectionPickerController) {
    builder.mainThreadOnly();
}

MXTiTunesCollectionPickerController::MXTiTunesCollectionPickerController(
    MXTMediaCollectionPickerControllerDelegate* delegate, const Value& selectedCollectionID, std::int64_t groupingType)
    : MXTMediaCollectionPickerController(delegate,
                                         musicLibraryPickerStart(groupingType, selectedCollectionID).selectedID,
                                         musicLibraryPickerStart(groupingType, selectedCollectionID).groupingType) {
    currentGrouping_ = selectedGroupingType();
}

void MXTiTunesCollectionPickerController::setCurrentGroupingType(std::int64_t type) {
    currentGrouping_ = type;
    collections_.reset();
    if (!isViewLoaded()) return;
    tableView().reloadData();
    scrollToSelectedRowOrTop();
    if (selector_) selector_->setSelectedSegmentIndex(type);
}

const std::vector<Ref<MusicCollection>>& MXTiTunesCollectionPickerController::collections() {
    if (!collections_) {
        MusicQuery query({},
                         currentGrouping_ == kCollectionPickerAlbums ? MediaGrouping::Album : MediaGrouping::Playlist);
        collections_ = query.collections();
    }
    return *collections_;
}

const std::vector<Ref<MusicItem>>& MXTiTunesCollectionPickerController::allSongs() {
    if (!allSongs_) {
        allSongs_.emplace();
        for (const Ref<MusicItem>& item : MusicQuery::songsQuery()->items())
            if (item && !item->isCloudItem()) allSongs_->push_back(item);
    }
    return *allSongs_;
}

MusicCollection* MXTiTunesCollectionPickerController::collectionAt(int row) {
    const int index = row - fixedRows();
    const auto& all = collections();
    return index >= 0 && index < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(index)].get() : nullptr;
}

Array MXTiTunesCollectionPickerController::mediaCollectionItemsAtIndex(int row) {
    Array items;
    if (row == 0) return items;
    if (currentGrouping_ == kCollectionPickerPlaylists && row == 1) {
        for (const Ref<MusicItem>& item : allSongs()) items.emplace_back(item);
        return items;
    }
    if (MusicCollection* collection = collectionAt(row))
        for (const Ref<MusicItem>& item : collection->items()) items.emplace_back(item);
    return items;
}

Value MXTiTunesCollectionPickerController::persistentIDForMediaCollectionAtIndex(int row) {
    if (row == 0) return Value(kCollectionPickerNoneID);
    if (currentGrouping_ == kCollectionPickerPlaylists && row == 1) return Value(kCollectionPickerAllSongsID);
    MusicCollection* collection = collectionAt(row);
    return collection ? Value::unsignedInteger(collection->persistentID()) : Value();
}

std::string MXTiTunesCollectionPickerController::labelForMediaCollectionAtIndex(int row) {
    if (row == 0) return localizedString("None");
    if (currentGrouping_ == kCollectionPickerPlaylists && row == 1) return localizedString("Music");
    MusicCollection* collection = collectionAt(row);
    if (!collection) return {};
    if (currentGrouping_ == kCollectionPickerAlbums) {
        Ref<MusicItem> item = collection->representativeItem();
        return item ? item->albumTitle() : collection->name();
    }
    return collection->name();
}

std::string MXTiTunesCollectionPickerController::detailLabelForMediaCollectionAtIndex(int row) {
    if (row == 0) return {};
    if (currentGrouping_ == kCollectionPickerPlaylists && row == 1)
        return collectionPickerDetail(allSongs().size(), false);
    MusicCollection* collection = collectionAt(row);
    if (!collection) return {};
    if (currentGrouping_ == kCollectionPickerAlbums) {
        Ref<MusicItem> item = collection->representativeItem();
        return item ? item->albumArtist() : std::string();
    }
    return collectionPickerDetail(collection->count(), false);
}

void MXTiTunesCollectionPickerController::viewDidLoad() {
    MXTMediaCollectionPickerController::viewDidLoad();
    selector_ = make<SegmentedControl>(Rect{0, 0, 200, 30});
    selector_->insertSegment(localizedString("Playlists"), 0);
    selector_->insertSegment(localizedString("Albums"), 1);
    selector_->setSelectedSegmentIndex(currentGrouping_);
    WeakRef<MXTiTunesCollectionPickerController> weak(this);
    selector_->addTarget(
        this,
        [weak](Control& sender) {
            Ref<MXTiTunesCollectionPickerController> self = weak.lock();
            auto* selector = dynamic_cast<SegmentedControl*>(&sender);
            if (!self || !selector) return;
            const std::int64_t segment = selector->selectedSegmentIndex();
            if (segment == 0 || segment == 1) self->setCurrentGroupingType(segment);
        },
        ControlEventValueChanged);
    navigationItem().setTitleView(selector_);
}

void MXTiTunesCollectionPickerController::viewWillAppear(bool animated) {
    scrollToSelectedRowOrTop();
    MXTMediaCollectionPickerController::viewWillAppear(animated);
}

int MXTiTunesCollectionPickerController::numberOfRows(TableView&, int) {
    return static_cast<int>(collections().size()) + fixedRows();
}

Ref<TableViewCell> MXTiTunesCollectionPickerController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = pickerCell(table);
    const int row = path.row;
    cell->textLabel().setText(labelForMediaCollectionAtIndex(row));
    if (Label* detail = cell->detailTextLabel()) detail->setText(detailLabelForMediaCollectionAtIndex(row));
    if (currentGrouping_ == kCollectionPickerAlbums && row > 0) {
        MusicCollection* collection = collectionAt(row);
        Ref<MusicItem> item = collection ? collection->representativeItem() : nullptr;
        Ref<Image> art = item && item->hasArtwork() ? item->artwork(44, 44) : nullptr;
        cell->imageView().setImage(art ? art : Image::named("default-artwork"));
    }
    if (collectionPickerRowIsChecked(row, persistentIDForMediaCollectionAtIndex(row), selectedCollectionID(),
                                     selectedGroupingType(), currentGrouping_))
        cell->setAccessoryType(TableViewCellAccessory::Checkmark);
    return cell;
}

void MXTiTunesCollectionPickerController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    const int row = path.row;
    Array items = mediaCollectionItemsAtIndex(row);
    const Value identifier = persistentIDForMediaCollectionAtIndex(row);
    const std::string label = labelForMediaCollectionAtIndex(row);
    setSelectedGroupingType(currentGrouping_);
    setSelectedCollectionID(identifier);
    table.reloadData();
    Ref<MXTiTunesCollectionPickerController> keep(this);
    if (MXTMediaCollectionPickerControllerDelegate* d = delegate())
        d->mediaCollectionPickerDidPick(*this, items, identifier, label, currentGrouping_);
}

void MXTiTunesCollectionPickerController::scrollToSelectedRowOrTop() {
    if (!isViewLoaded() || selectedGroupingType() != currentGrouping_) return;
    TableView& table = tableView();
    const int rows = numberOfRows(table, 0);
    for (int row = 0; row < rows; ++row)
        if (persistentIDForMediaCollectionAtIndex(row) == selectedCollectionID()) {
            table.scrollToRow({0, row}, TableViewScrollPosition::Middle, false);
            return;
        }
}

}  // namespace mixlo
