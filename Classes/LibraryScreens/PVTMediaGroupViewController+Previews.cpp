// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVT3DTouchPreviewPlayerViewController.h"
#include "Classes/LibraryScreens/PVTMediaGroupViewController.h"
#include "Classes/LibraryScreens/PVTMediaObjectCell.h"
#include "Classes/LibraryScreens/PVTMediaObjectCollectionViewCell.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVCMediaObjectAudioPlayerItem.h"

namespace mixlo {

void PVTMediaGroupViewController::previewMediaObject(Ref<QUCMediaObject> object, View& anchor, bool playWhenLoaded,
                                                     std::optional<IndexPath> path) {
    if (!object) return;
    auto item = make<PVCMediaObjectAudioPlayerItem>(object);
    item->setSourceIndexPath(path);
    const PVTPreviewPlayerViewController* shown = previews_.previewPlayerViewController();
    if (previews_.isShowing() && shown && shown->audioPlayerItem() &&
        shown->audioPlayerItem()->mediaObject() == Ref<Object>(object)) {
        previews_.close(false);
        return;
    }
    previews_.previewItem(std::move(item), anchor, playWhenLoaded, library_);
}

void PVTMediaGroupViewController::mediaObjectCellPreviewMediaObject(PVTMediaObjectCell& cell, QUCMediaObject& object) {
    previewMediaObject(Ref<QUCMediaObject>(&object), cell, PVMediaPreviewPresenter::previewPlaysWhenLoaded(),
                       cell.indexPath());
}

bool PVTMediaGroupViewController::mediaObjectCellPreviewsMediaObjects(PVTMediaObjectCell&) { return true; }

void PVTMediaGroupViewController::externalControlTogglePreview() {
    if (!highlighted_ || !isViewLoaded()) return;
    if (contentLayout_ == 1) {
        if (auto* tile = dynamic_cast<PVTMediaObjectCollectionViewCell*>(grid_->cellForItem(*highlighted_)))
            tile->preview();
    } else if (auto* row = dynamic_cast<PVTMediaObjectCell*>(table_->cellForRow(*highlighted_))) {
        row->preview();
    }
}

void PVTMediaGroupViewController::updatePreviewingRegistration() {
    if (!isViewLoaded()) return;
    tablePeeks_.update(*this, *table_, *this);
    gridPeeks_.update(*this, *grid_, *this);
}

Ref<ViewController> PVTMediaGroupViewController::previewingViewControllerForLocation(Previewing& previewing,
                                                                                     Point location) {
    std::optional<IndexPath> path;
    View* cell = nullptr;
    if (gridPeeks_.owns(previewing)) {
        path = grid_->indexPathForItemAtPoint(location);
        if (path) cell = grid_->cellForItem(*path);
    } else {
        path = table_->indexPathForRowAtPoint(location);
        if (path) cell = table_->cellForRow(*path);
    }
    // Groups and placeholders have nothing to play.
    Ref<QUCMediaObject> object = path ? content().objectAt(*path).objectAs<QUCMediaObject>() : nullptr;
    if (!cell || !object) return nullptr;
    previewing.setSourceRect(cell->frame());
    return PVT3DTouchPreviewPlayerViewController::cardForRow(make<PVCMediaObjectAudioPlayerItem>(object), *this, *path,
                                                             library_);
}

void PVTMediaGroupViewController::previewingCommitViewController(Previewing&, ViewController& controller) {
    auto* card = dynamic_cast<PVT3DTouchPreviewPlayerViewController*>(&controller);
    if (!card || !card->audioPlayerItem() || !card->audioPlayerItem()->sourceIndexPath()) return;
    // As if the row were chosen: the same load, the same content position.
    didSelectContentAt(*card->audioPlayerItem()->sourceIndexPath());
}

}  // namespace mixlo
