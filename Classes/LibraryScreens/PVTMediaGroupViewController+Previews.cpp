// SPDX-License-Identifier: GPL-3.0-or-later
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

}  // namespace mixlo
