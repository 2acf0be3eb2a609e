// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaEntityTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Screen.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaEntityTableViewCell, TableViewCell) {
    using C = PVMediaEntityTableViewCell;
    builder.mainThreadOnly().property(
        "artworkPropertyName", [](C& c) { return c.artworkPropertyName() ? Value(*c.artworkPropertyName()) : Value(); },
        [](C& c, const Value& v) {
            c.setArtworkPropertyName(v.kind() == Value::Kind::String ? std::optional(v.stringValue()) : std::nullopt);
        });
}

PVMediaEntityTableViewCell::PVMediaEntityTableViewCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier),
      details_(make<PVMediaEntityDetailsView>(Rect{0, 0, 320, kRowHeight})) {
    details_->setEnabled(true);
    details_->setUsePlaceholderArtwork(true);
    contentView().addSubview(details_);
}

OperationQueue& PVMediaEntityTableViewCell::artworkQueue() {
    static OperationQueue queue(1);
    return queue;
}

void PVMediaEntityTableViewCell::setTitle(std::string title) {
    details_->setTitle(std::move(title));
    details_->setNeedsDisplay();
}

void PVMediaEntityTableViewCell::setCellStyles(const Dictionary& styles) {
    selectedBackgroundView().setBackgroundColor(styles.get("selectedBackgroundView.backgroundColor").objectAs<Color>());
}

void PVMediaEntityTableViewCell::setArtworkPropertyName(std::optional<std::string> name) {
    const bool on = name.has_value();
    setAndNotify(artworkProperty_, std::move(name), "artworkPropertyName");
    if (on) details_->setDisplayArtworkImage(true);
}

void PVMediaEntityTableViewCell::setEntity(Ref<MusicCollection> entity) {
    entity_ = std::move(entity);
    details_->setEnabled(true);
    const Ref<MusicItem> song = entity_ ? entity_->representativeItem() : nullptr;
    const Value artist = song && artistProperty_ ? song->valueForKey(*artistProperty_) : Value();
    details_->setArtist(artist.kind() == Value::Kind::String ? artist.stringValue() : std::string());
    if (artworkProperty_ && details_->displayArtworkImage()) loadArtworkImage();
}

void PVMediaEntityTableViewCell::loadArtworkImage() {
    details_->setArtworkImage(nullptr);
    const Ref<MusicItem> song = entity_ ? entity_->representativeItem() : nullptr;
    const double side = bounds().size.height > 0 ? bounds().size.height : kRowHeight;
    const int pixels = static_cast<int>(std::lround(side * screenScale()));
    artwork_.load(song, std::max(pixels, 1), [weak = WeakRef<PVMediaEntityDetailsView>(details_)](Ref<Image> image) {
        if (Ref<PVMediaEntityDetailsView> details = weak.lock()) {
            details->setArtworkImage(std::move(image));
            details->setNeedsDisplay();
        }
    });
}

void PVMediaEntityTableViewCell::setSelected(bool on, bool animated) {
    TableViewCell::setSelected(on, animated);
    details_->setSelected(on);
}

void PVMediaEntityTableViewCell::setHighlighted(bool on, bool animated) {
    TableViewCell::setHighlighted(on, animated);
    details_->setHighlighted(on);
}

void PVMediaEntityTableViewCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    artwork_.cancel();
    details_->setArtworkImage(nullptr);
    details_->setSelected(false);
    details_->setHighlighted(false);
}

void PVMediaEntityTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Rect bounds = contentView().bounds();
    // An icon stands before the title, outside the drawn details; without
    // one the details start at the row's indentation (a tree's nested rows).
    const double left = imageView().image() ? imageView().frame().maxX() + kIconGap
                                            : indentationLevel() * indentationWidth();
    details_->setFrame({left, 0, std::max(0.0, bounds.size.width - left), bounds.size.height});
}

}  // namespace mixlo
