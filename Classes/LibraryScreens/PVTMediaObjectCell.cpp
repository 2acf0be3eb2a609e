// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTMediaObjectCell.h"

#include <cmath>

#include "External/MediaLibrary/MediaLibrary/Model/PVMediaExtensions.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTMediaObjectCell, TableViewCell) { builder.mainThreadOnly(); }

std::optional<std::string> mediaObjectKeyText(QUCMediaObject& object) {
    const Value key = object.key();
    if (!key.isNumber() || key.intValue() < 0 || key.intValue() >= 24) return std::nullopt;
    const Ref<PVMediaObjectExtendedInfoDataSource> provider = PVMediaObjectExtendedInfoDataSource::sharedDataSource();
    if (!provider) return std::nullopt;
    if (Ref<ValueTransformer> t = provider->valueTransformerForProperty("key"))
        if (Value text = t->transformedValue(key); text.isString()) return text.stringValue();
    return std::nullopt;
}

PVTMediaObjectCell::PVTMediaObjectCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier),
      details_(make<PVMediaObjectDetailsView>(Rect{0, 0, 320, kRowHeight})) {
    details_->setEnabled(true);
    details_->usePlaceholderArtwork = true;
    contentView().addSubview(details_);
    SongActionMenu::addGestures(*this, *details_);
}

PVMediaObjectCellDelegate* PVTMediaObjectCell::delegate() const {
    return dynamic_cast<PVMediaObjectCellDelegate*>(delegate_.lock().get());
}

void PVTMediaObjectCell::setMediaObject(Ref<QUCMediaObject> object) {
    observations_.clear();
    object_ = std::move(object);
    details_->artworkImage = nullptr;
    if (object_) {
        // Names, attributes, tempo and key may come after the object itself.
        for (const char* key : {"name", "attributes"})
            observations_.push_back(object_->observe(key, ObservingNew, [this](const Change&) { refresh(); }));
        observations_.push_back(object_->observe("smallImage", ObservingNew, [this](const Change&) { showImage(); }));
    }
    refresh();
    showImage();
}

void PVTMediaObjectCell::setDisplayArtworkImage(bool on) {
    if (details_->displayArtworkImage == on) return;
    details_->displayArtworkImage = on;
    showImage();
    details_->setNeedsDisplay();
}

void PVTMediaObjectCell::showImage() {
    if (!object_ || !details_->displayArtworkImage) {
        details_->artworkImage = nullptr;
        return;
    }
    Ref<Image> image = object_->smallImage();
    // An empty image stands for a load still running.
    details_->artworkImage = image && image->size().width > 0 ? image : nullptr;
    details_->setNeedsDisplay();
}

void PVTMediaObjectCell::refresh() {
    PVTMediaObjectCell& self = *this;
    PVMediaObjectDetailsView& d = *details_;
    if (!object_) {
        d.setTitle("");
        d.artist.reset();
        d.bpm.reset();
        d.key.reset();
        d.duration.clear();
        d.setInQueue(false);
        d.setInHistory(false);
        d.setNeedsDisplay();
        return;
    }
    d.setTitle(trackNumber_ ? std::to_string(*trackNumber_ + 1) + ". " + object_->name() : object_->name());
    const std::string artist = object_->artist();
    d.artist = artist.empty() ? std::nullopt : std::optional<std::string>(artist);
    const Value bpm = object_->bpm();
    if (bpm.isNumber() && bpm.doubleValue() > 0)
        d.bpm = std::to_string(std::lround(bpm.doubleValue())) + " BPM";
    else
        d.bpm.reset();
    d.key = mediaObjectKeyText(*object_);
    const Value duration = object_->duration();
    d.duration = duration.isNumber() ? durationText(duration.doubleValue()) : std::string();
    d.setEnabled(object_->isAvailable());
    PVMediaObjectCellDelegate* host = delegate();
    d.highlightKey = d.key && host && host->mediaObjectCellDoesMediaObjectKeyMatchCurrentTrack(self, *object_);
    d.setInQueue(marksEnabled_ && host && host->mediaObjectCellIsMediaObjectInQueue(self, *object_));
    d.setInHistory(marksEnabled_ && host && host->mediaObjectCellIsMediaObjectInHistory(self, *object_));
    d.setNeedsDisplay();
}

void PVTMediaObjectCell::queue(bool add) {
    PVMediaObjectCellDelegate* host = delegate();
    if (!object_ || !details_->isEnabled() || !host) return;
    details_->setInQueue(add);
    if (add)
        host->mediaObjectCellAddMediaObjectToQueue(*this, *object_);
    else
        host->mediaObjectCellRemoveMediaObjectFromQueue(*this, *object_);
}

void PVTMediaObjectCell::load() {
    if (PVMediaObjectCellDelegate* host = delegate(); host && object_ && details_->isEnabled())
        host->mediaObjectCellLoadMediaObject(*this, *object_);
}

void PVTMediaObjectCell::preview() {
    if (PVMediaObjectCellDelegate* host = delegate(); host && object_ && details_->isEnabled())
        host->mediaObjectCellPreviewMediaObject(*this, *object_);
}

void PVTMediaObjectCell::showActionMenu(double x) {
    PVMediaObjectCellDelegate* host = delegate();
    if (object_ && details_->isEnabled() && host)
        menu_.show(*this, x, details_->isInQueue(), host->mediaObjectCellPreviewsMediaObjects(*this));
}

Responder::Action PVTMediaObjectCell::actionNamed(std::string_view name) {
    if (Action action = SongActionMenu::actionFor(*this, name)) return action;
    return TableViewCell::actionNamed(name);
}

void PVTMediaObjectCell::setHighlighted(bool on, bool animated) {
    TableViewCell::setHighlighted(on, animated);
    details_->setHighlighted(on);
}

void PVTMediaObjectCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    setMediaObject(nullptr);
    indexPath_.reset();
}

void PVTMediaObjectCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    details_->setFrame(contentView().bounds());
    // Laid out again whenever its list comes back into the window: the row
    // keeps its picture unless it was drawn for another size or traits.
    if (!details_->isDrawnLayoutCurrent()) details_->setNeedsDisplay();
}

}  // namespace mixlo
