// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaPreviewPresenter.h"

#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

PVMediaPreviewPresenter::~PVMediaPreviewPresenter() {
    if (isShowing()) popover_->dismissPopoverAnimated(false);
}

bool PVMediaPreviewPresenter::previewPlaysWhenLoaded() {
    UserDefaults& defaults = UserDefaults::standard();
    return defaults.boolForKey(kPVMediaPreviewModeEnabled) && defaults.boolForKey(kPVMediaPreCueingEnabled);
}

void PVMediaPreviewPresenter::previewItem(Ref<PVMediaObjectAudioPlayerItem> item, View& anchor, bool playWhenLoaded,
                                          PVMediaLibraryController* library) {
    Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer();
    if (!item || !player || !anchor.window()) return;
    item->setSource(owner_);
    item->setPlayWhenLoaded(playWhenLoaded);
    // Loading starts before the panel exists; the panel shows where it stands.
    player->loadItem(item);
    if (isShowing()) popover_->dismissPopoverAnimated(false);
    preview_ = make<PVTPreviewPlayerViewController>(item);
    preview_->setLibraryViewController(library);
    preview_->view()->setTintColor(anchor.tintColor());
    popover_ = make<PopoverController>(preview_);
    if (library)
        if (Ref<Color> background = library->popoverBackgroundColor()) popover_->setBackgroundColor(background);
    preview_->setPopover(popover_.get());
    const auto* button = dynamic_cast<const Button*>(&anchor);
    const Rect rect = button && button->currentImage() ? button->imageRect() : anchor.bounds();
    popover_->presentFromRect(rect, &anchor, PopoverArrowUp, true);
}

void PVMediaPreviewPresenter::toggleItem(Ref<PVMediaObjectAudioPlayerItem> item, View& anchor,
                                         PVMediaLibraryController* library) {
    if (!item) return;
    if (isShowing() && preview_->audioPlayerItem() &&
        preview_->audioPlayerItem()->mediaObject() == item->mediaObject()) {
        popover_->dismissPopoverAnimated(false);
        return;
    }
    previewItem(std::move(item), anchor, true, library);
}

void PVMediaPreviewPresenter::close(bool animated) {
    if (isShowing()) popover_->dismissPopoverAnimated(animated);
}

void PVMediaPreviewPresenter::ownerDidScroll() const {
    Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer();
    Ref<PVMediaAudioPlayerItem> current = player ? player->currentItem() : nullptr;
    if (current && current->source() == owner_ && player->state() != PVMediaAudioPlayer::Playing)
        player->unloadCurrentItem();
}

}  // namespace mixlo
