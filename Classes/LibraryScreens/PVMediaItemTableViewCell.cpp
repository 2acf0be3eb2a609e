// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaItemTableViewCell.h"

#include <cmath>

#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaExtensions.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "platform/runtime/ValueTransformer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SwipeGestureRecognizer.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaItemTableViewCell, TableViewCell) { builder.mainThreadOnly(); }

namespace {

Ref<PVMediaObjectExtendedInfoDataSource> provider() { return PVMediaObjectExtendedInfoDataSource::sharedDataSource(); }

}  // namespace

Value songBpm(MusicItem& item) {
    Value bpm = provider() ? provider()->bpmForMediaObject(item) : Value();
    if (!bpm.isNumber() || bpm.doubleValue() <= 0) bpm = item.bpm();
    return bpm.isNumber() && bpm.doubleValue() > 0 ? bpm : Value();
}

Value songKey(MusicItem& item) {
    Value key = provider() ? provider()->keyForMediaObject(item) : Value();
    if (!key.isNumber()) key = item.key();
    return key.isNumber() && key.intValue() >= 0 && key.intValue() < 24 ? key : Value();
}

PVMediaItemTableViewCell::PVMediaItemTableViewCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier),
      details_(make<PVMediaObjectDetailsView>(Rect{0, 0, 320, kRowHeight})) {
    details_->setEnabled(true);
    details_->displayArtworkImage = true;
    details_->usePlaceholderArtwork = true;
    contentView().addSubview(details_);
    SongActionMenu::addGestures(*this, *details_);
    // The token ends the registration when the row goes.
    extendedInfo_ = NotificationCenter::defaultCenter().addObserver(
        kPVMediaDidUpdateMediaObjectExtendedInfoNotification, nullptr,
        [this](const Notification& notice) { extendedInfoDidChange(notice.object); });
}

// The notice names the song by an item of its own, not necessarily the row's.
void PVMediaItemTableViewCell::extendedInfoDidChange(const Object* object) {
    if (!item_) return;
    const auto* named = dynamic_cast<const MusicItem*>(object);
    if (object && (!named || named->persistentID() != item_->persistentID())) return;
    showSong(*details_, *item_, keyMatches_);
}

void PVMediaItemTableViewCell::load() {
    if (item_ && details_->isEnabled() && onLoad) onLoad(item_);
}

void PVMediaItemTableViewCell::preview() {
    if (item_ && details_->isEnabled() && onPreview) onPreview(*this, true);
}

void PVMediaItemTableViewCell::showActionMenu(double x) {
    if (item_ && details_->isEnabled()) menu_.show(*this, x, details_->isInQueue(), static_cast<bool>(onPreview));
}

Responder::Action PVMediaItemTableViewCell::actionNamed(std::string_view name) {
    if (Action action = SongActionMenu::actionFor(*this, name)) return action;
    return TableViewCell::actionNamed(name);
}

void PVMediaItemTableViewCell::removeSwipeGestures() {
    // Only the swipes: the long press stays, so the row keeps its menu.
    const std::vector<Ref<GestureRecognizer>> gestures = details_->gestureRecognizers();
    for (const Ref<GestureRecognizer>& gesture : gestures) {
        if (dynamic_cast<SwipeGestureRecognizer*>(gesture.get())) details_->removeGestureRecognizer(gesture.get());
    }
}

void PVMediaItemTableViewCell::queue(bool add) {
    if (!item_ || !details_->isEnabled()) return;
    details_->setInQueue(add);
    if (onQueue) onQueue(item_, add);
}

void showSong(PVMediaObjectDetailsView& d, MusicItem& item, bool keyMatches) {
    d.setTitle(item.title());
    d.artist = item.artist().empty() ? std::nullopt : std::optional<std::string>(item.artist());
    if (Value bpm = songBpm(item); bpm.isNumber())
        d.bpm = std::to_string(std::lround(bpm.doubleValue())) + " BPM";
    else
        d.bpm.reset();
    d.key.reset();
    if (Value key = songKey(item); key.isNumber() && provider()) {
        if (Ref<ValueTransformer> t = provider()->valueTransformerForProperty("key")) {
            if (Value text = t->transformedValue(key); text.isString()) d.key = text.stringValue();
        }
    }
    d.highlightKey = keyMatches && d.key;
    d.duration = mediaItemDuration(item);
    d.setEnabled(!item.record().path.empty());
    d.setNeedsDisplay();
}

void PVMediaItemTableViewCell::setItem(Ref<MusicItem> item, bool keyMatches) {
    item_ = std::move(item);
    keyMatches_ = keyMatches;
    if (!item_) return;
    showSong(*details_, *item_, keyMatches);
    loadArtwork();
}

void PVMediaItemTableViewCell::setCellStyles(const Dictionary& styles) {
    selectedBackgroundView().setBackgroundColor(styles.get("selectedBackgroundView.backgroundColor").objectAs<Color>());
}

void PVMediaItemTableViewCell::setHighlighted(bool on, bool animated) {
    TableViewCell::setHighlighted(on, animated);
    details_->setHighlighted(on);
}

void PVMediaItemTableViewCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    item_ = nullptr;
    cancelArtwork();
}

OperationQueue& PVMediaItemTableViewCell::artworkQueue() { return SongArtworkLoader::queue(); }

void PVMediaItemTableViewCell::cancelArtwork() {
    artwork_.cancel();
    details_->artworkImage = nullptr;
}

void PVMediaItemTableViewCell::loadArtwork() {
    cancelArtwork();
    const int pixels = static_cast<int>(std::lround(kArtworkSide * screenScale()));
    WeakRef<PVMediaItemTableViewCell> weak(this);
    artwork_.load(item_, pixels, [weak](Ref<Image> image) {
        Ref<PVMediaItemTableViewCell> cell = weak.lock();
        if (!cell) return;
        cell->details_->artworkImage = std::move(image);
        cell->details_->setNeedsDisplay();
    });
}

void PVMediaItemTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    details_->setFrame(contentView().bounds());
    // A cell is laid out again each time its list comes back into the window:
    // its picture stands unless it was drawn for another size or traits.
    if (!details_->isDrawnLayoutCurrent()) details_->setNeedsDisplay();
}

}  // namespace mixlo
