// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTMediaGroupViewController.h"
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

void PVTMediaGroupViewController::externalControlTogglePreview() {
    if (!highlighted_ || !isViewLoaded() || contentLayout_ != 1) return;
    if (auto* tile = dynamic_cast<PVTMediaObjectCollectionViewCell*>(grid_->cellForItem(*highlighted_)))
        tile->preview();
}

}  // namespace mixlo
