// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/Library/PViTunesItemCell.h"

#include <cmath>

#include "platform/ui/Label.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PViTunesItemCell, PViTunesTableViewCell) { builder.mainThreadOnly(); }

PViTunesItemCell::PViTunesItemCell() : PViTunesTableViewCell(TableViewCellStyle::Subtitle, kReuseIdentifier) {
    artwork_ = make<ImageView>();
    artwork_->setBackgroundColor(Color::clear());
    artwork_->setClipsToBounds(true);
    contentView().addSubview(artwork_);
}

Button& PViTunesItemCell::buyButton() {
    if (!buyButton_) {
        buyButton_ = make<Button>(Rect{0, 0, 50, 45});
        buyButton_->setImage(Image::named("MediaLibrary.bundle/itunes_badge"), 0);
        WeakRef<PViTunesItemCell> weak(this);
        buyButton_->addTarget(
            nullptr,
            [weak](Control&) {
                if (Ref<PViTunesItemCell> self = weak.lock()) self->buy();
            },
            ControlEventTouchUpInside);
    }
    return *buyButton_;
}

void PViTunesItemCell::buy() {
    if (delegate_) delegate_->iTunesItemCellBuyButtonWasPressed(*this);
}

void PViTunesItemCell::setItem(Ref<PViTunesItem> item) {
    item_ = std::move(item);
    const bool numbered = item_ && item_->position != 0;
    textLabel().setText(!item_     ? std::string()
                        : numbered ? std::to_string(item_->position) + ". " + item_->name
                                   : item_->name);
    if (Label* detail = detailTextLabel()) detail->setText(item_ ? item_->artist : std::string());
    setAccessoryView(item_ && item_->storeURL ? Ref<View>(&buyButton()) : nullptr);
    artwork_->setImage(nullptr);
    const std::uint64_t request = ++artworkRequest_;
    if (item_ && item_->imageURL && artworkLoader_) {
        WeakRef<PViTunesItemCell> weak(this);
        artworkLoader_(*item_->imageURL, [weak, request](Ref<Image> image) {
            Ref<PViTunesItemCell> self = weak.lock();
            // Only the row's current item shows its picture.
            if (self && self->artworkRequest_ == request) self->artwork_->setImage(std::move(image));
        });
    }
    setNeedsLayout();
    setNeedsDisplay();
}

void PViTunesItemCell::setArtistColor(Ref<Color> color) {
    if (Label* detail = detailTextLabel()) detail->setTextColor(std::move(color));
}

void PViTunesItemCell::setCellStyles(const Dictionary& styles) {
    PViTunesTableViewCell::setCellStyles(styles);
    if (auto c = styles.get("artistColor").objectAs<Color>()) setArtistColor(c);
}

void PViTunesItemCell::prepareForReuse() {
    PViTunesTableViewCell::prepareForReuse();
    ++artworkRequest_;
    artwork_->setImage(nullptr);
}

void PViTunesItemCell::layoutSubviews() {
    PViTunesTableViewCell::layoutSubviews();
    const Rect content = contentView().bounds();
    artwork_->setFrame({8, std::floor((bounds().size.height - 44) / 2), 44, 44});
    const double left = 66, width = std::max(0.0, content.size.width - 5 - left);
    Rect title = textLabel().frame();
    textLabel().setFrame({left, title.minY() - 1, width, title.size.height});
    if (Label* detail = detailTextLabel()) {
        const Rect d = detail->frame();
        detail->setFrame({left, d.minY(), width, d.size.height});
    }
    Rect selected = selectedBackgroundView().frame();
    selected.size.height = std::max(0.0, bounds().size.height - 1);
    selectedBackgroundView().setFrame(selected);
}

}  // namespace mixlo
