// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/PanelsScreens/MediaPickerController.h"

#include <algorithm>

#include "platform/media/MusicLibrary.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

namespace {
using C = MediaPickerController;
}

MIXLO_DEFINE_CLASS(MediaPickerController, TableViewController) { builder.mainThreadOnly(); }

MediaPickerController::MediaPickerController() : TableViewController(TableViewStyle::Plain) {}

const std::vector<Ref<MusicItem>>& MediaPickerController::songs() {
    if (!songs_) {
        songs_.emplace();
        for (const Ref<MusicItem>& item : MusicQuery::songsQuery()->items())
            if (item && !item->isCloudItem()) songs_->push_back(item);
    }
    return *songs_;
}

void MediaPickerController::viewDidLoad() {
    TableViewController::viewDidLoad();
    navigationItem().setTitle(localizedString("Songs"));
    WeakRef<C> weak(this);
    navigationItem().setLeftBarButtonItem(BarButtonItem::system(BarButtonItem::SystemItem::Cancel, [weak] {
        if (Ref<C> self = weak.lock()) self->cancel();
    }));
    navigationItem().setRightBarButtonItem(BarButtonItem::system(BarButtonItem::SystemItem::Done, [weak] {
        if (Ref<C> self = weak.lock()) self->done();
    }));
}

void MediaPickerController::done() {
    std::vector<Ref<MusicItem>> picked;
    const auto& all = songs();
    for (int row : ticked_) picked.push_back(all[static_cast<std::size_t>(row)]);
    Ref<C> keep(this);
    if (delegate_) delegate_->mediaPickerDidPickMediaItems(*this, picked);
}

void MediaPickerController::cancel() {
    Ref<C> keep(this);
    if (delegate_) delegate_->mediaPickerDidCancel(*this);
}

int MediaPickerController::numberOfRows(TableView&, int) { return static_cast<int>(songs().size()); }

Ref<TableViewCell> MediaPickerController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell("Cell");
    if (!cell) {
        cell = make<TableViewCell>(TableViewCellStyle::Subtitle, "Cell");
        cell->setBackgroundColor(Color::white(1));
    }
    const auto& all = songs();
    if (path.row < 0 || path.row >= static_cast<int>(all.size())) return cell;
    const MusicItem& item = *all[static_cast<std::size_t>(path.row)];
    cell->textLabel().setText(item.title());
    if (Label* detail = cell->detailTextLabel()) detail->setText(item.artist());
    const bool ticked = std::find(ticked_.begin(), ticked_.end(), path.row) != ticked_.end();
    cell->setAccessoryType(ticked ? TableViewCellAccessory::Checkmark : TableViewCellAccessory::None);
    return cell;
}

void MediaPickerController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    if (path.row < 0 || path.row >= static_cast<int>(songs().size())) return;
    auto at = std::find(ticked_.begin(), ticked_.end(), path.row);
    if (at == ticked_.end())
        ticked_.push_back(path.row);
    else
        ticked_.erase(at);
    table.reloadData();
}

}  // namespace mixlo
