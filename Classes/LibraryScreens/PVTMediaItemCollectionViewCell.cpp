// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTMediaItemCollectionViewCell.h"

#include <cmath>

#include "Classes/LibraryScreens/PVMediaItemTableViewCell.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Screen.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTMediaItemCollectionViewCell, CollectionViewCell) { builder.mainThreadOnly(); }

PVTMediaItemCollectionViewCell::PVTMediaItemCollectionViewCell() {
    imageView_->setContentMode(2);  // aspect fill
    imageView_->setClipsToBounds(true);
    details_->setContentMode(3);
    details_->displayArtworkImage = false;  // the image view shows it
    details_->usePlaceholderArtwork = false;
    contextMenuButton_->setHidden(true);  // until the grid previews
    contextMenuButton_->setAccessibilityLabel(localizedString("Preview"));
    if (Ref<Image> context = Image::named("MediaLibrary.bundle/context"))
        contextMenuButton_->setImage(context->withRenderingMode(ImageRenderingMode::AlwaysTemplate),
                                     ControlStateNormal);
    WeakRef<PVTMediaItemCollectionViewCell> weak(this);
    contextMenuButton_->addTarget(
        nullptr,
        [weak](Control&) {
            Ref<PVTMediaItemCollectionViewCell> self = weak.lock();
            if (self && self->item_ && self->isEnabled() && self->onPreview_) self->onPreview_(*self, false);
        },
        ControlEventTouchUpInside);
    // Selected or highlighted, the tile is framed in the tint.
    auto frame = make<View>();
    frame->layer().setBorderWidth(2);
    setSelectedBackgroundView(frame);
    tintColorDidChange();
    for (const Ref<View>& v : {Ref<View>(imageView_), Ref<View>(details_)}) contentView().addSubview(v);
    // Over the content, which takes no touches of its own: the grid's tap chooses the tile.
    addSubview(contextMenuButton_);
    SongActionMenu::addGestures(*this, contentView());
}

void PVTMediaItemCollectionViewCell::setStyles(const Dictionary& cell, const Dictionary& details) {
    Ref<Image> placeholder = cell.get("placeholderImage").objectAs<Image>();
    // Real artwork stays; the old placeholder gives way to the new one.
    if (!imageView_->image() || imageView_->image() == placeholder_) imageView_->setImage(placeholder);
    placeholder_ = placeholder;
    imageView_->setBackgroundColor(cell.get("imageView.backgroundColor").objectAs<Color>());
    details_->setStyles(details);
}

void PVTMediaItemCollectionViewCell::setItem(Ref<MusicItem> item, bool keyMatches) {
    item_ = std::move(item);
    artwork_.cancel();
    imageView_->setImage(placeholder_);
    if (!item_) return;
    showSong(*details_, *item_, keyMatches);
    const int pixels = static_cast<int>(std::lround(kArtworkSide * screenScale()));
    WeakRef<PVTMediaItemCollectionViewCell> weak(this);
    artwork_.load(item_, pixels, [weak](Ref<Image> image) {
        Ref<PVTMediaItemCollectionViewCell> self = weak.lock();
        if (!self) return;
        self->imageView_->setImage(std::move(image));
        self->details_->setNeedsDisplay();
    });
}

void PVTMediaItemCollectionViewCell::tintColorDidChange() {
    CollectionViewCell::tintColorDidChange();
    if (Ref<View> frame = selectedBackgroundView()) frame->layer().setBorderColor(tintColor());
}

void PVTMediaItemCollectionViewCell::queue(bool add) {
    if (!item_ || !isEnabled()) return;
    details_->setInQueue(add);
    if (onQueue) onQueue(item_, add);
}

void PVTMediaItemCollectionViewCell::load() {
    // A song without a file is not offered to a deck.
    if (item_ && isEnabled() && onLoad) onLoad(item_);
}

void PVTMediaItemCollectionViewCell::setOnPreview(
    std::function<void(PVTMediaItemCollectionViewCell&, bool fromMenu)> handler) {
    onPreview_ = std::move(handler);
    contextMenuButton_->setHidden(!onPreview_);
}

void PVTMediaItemCollectionViewCell::preview() {
    if (item_ && isEnabled() && onPreview_) onPreview_(*this, true);
}

void PVTMediaItemCollectionViewCell::showActionMenu(double x) {
    if (item_ && isEnabled()) menu_.show(*this, x, details_->isInQueue(), static_cast<bool>(onPreview_));
}

Responder::Action PVTMediaItemCollectionViewCell::actionNamed(std::string_view name) {
    if (Action action = SongActionMenu::actionFor(*this, name)) return action;
    return CollectionViewCell::actionNamed(name);
}

void PVTMediaItemCollectionViewCell::prepareForReuse() {
    CollectionViewCell::prepareForReuse();
    artwork_.cancel();
    item_ = nullptr;
    imageView_->setImage(nullptr);
}

void PVTMediaItemCollectionViewCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    const Rect b = contentView().bounds();
    const double width = std::max(0.0, b.size.width - 2 * kInset);
    const double artwork = std::max(0.0, b.size.height - 2 * kInset - kDetailsHeight);
    imageView_->setFrame({kInset, kInset, width, artwork});
    details_->setFrame({kInset, kInset + artwork, width, kDetailsHeight});
    contextMenuButton_->setFrame({kInset + width - kButtonSide, kInset, kButtonSide, kButtonSide});
}

}  // namespace mixlo
