// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaItemTableViewCell.h"

#include <cmath>

#include "External/MediaLibrary/MediaLibrary/Model/PVMediaExtensions.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "platform/runtime/RunLoop.h"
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
    WeakRef<PVMediaItemTableViewCell> weak(this);
    for (const bool add : {true, false}) {
        auto swipe = make<SwipeGestureRecognizer>([weak, add](GestureRecognizer& g) {
            if (g.state() != GestureState::Ended) return;
            if (Ref<PVMediaItemTableViewCell> self = weak.lock()) self->queue(add);
        });
        swipe->setDirection(add ? SwipeGestureRecognizer::DirectionRight : SwipeGestureRecognizer::DirectionLeft);
        details_->addGestureRecognizer(swipe);
    }
}

void PVMediaItemTableViewCell::removeSwipeGestures() {
    const std::vector<Ref<GestureRecognizer>> swipes = details_->gestureRecognizers();
    for (const Ref<GestureRecognizer>& swipe : swipes) details_->removeGestureRecognizer(swipe.get());
}

void PVMediaItemTableViewCell::queue(bool add) {
    if (!item_ || !details_->isEnabled()) return;
    details_->setInQueue(add);
    if (onQueue) onQueue(item_, add);
}

void PVMediaItemTableViewCell::setItem(Ref<MusicItem> item, bool keyMatches) {
    item_ = std::move(item);
    PVMediaObjectDetailsView& d = *details_;
    if (!item_) return;
    d.setTitle(item_->title());
    d.artist = item_->artist().empty() ? std::nullopt : std::optional<std::string>(item_->artist());
    if (Value bpm = songBpm(*item_); bpm.isNumber())
        d.bpm = std::to_string(std::lround(bpm.doubleValue())) + " BPM";
    else
        d.bpm.reset();
    d.key.reset();
    if (Value key = songKey(*item_); key.isNumber() && provider()) {
        if (Ref<ValueTransformer> t = provider()->valueTransformerForProperty("key")) {
            if (Value text = t->transformedValue(key); text.isString()) d.key = text.stringValue();
        }
    }
    d.highlightKey = keyMatches && d.key;
    d.duration = mediaItemDuration(*item_);
    loadArtwork();
    d.setEnabled(!item_->record().path.empty());
    d.setNeedsDisplay();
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

OperationQueue& PVMediaItemTableViewCell::artworkQueue() {
    static OperationQueue queue;
    return queue;
}

void PVMediaItemTableViewCell::cancelArtwork() {
    if (artworkLoad_) artworkLoad_->cancel();
    artworkLoad_ = nullptr;
    details_->artworkImage = nullptr;
}

void PVMediaItemTableViewCell::loadArtwork() {
    cancelArtwork();
    if (!item_->hasArtwork()) return;
    const int pixels = static_cast<int>(std::lround(kArtworkSide * screenScale()));
    WeakRef<PVMediaItemTableViewCell> weak(this);
    auto load = make<Operation>([weak, item = item_, pixels](Operation& operation) {
        if (operation.isCancelled()) return;
        Ref<Image> image = item->artwork(pixels, pixels);
        Ref<Operation> self(&operation);
        RunLoop::main().dispatchAsync([weak, self, image] {
            Ref<PVMediaItemTableViewCell> cell = weak.lock();
            // Only the row's current load shows.
            if (!cell || self->isCancelled() || cell->artworkLoad_ != self) return;
            cell->artworkLoad_ = nullptr;
            cell->details_->artworkImage = image;
            cell->details_->setNeedsDisplay();
        });
    });
    artworkLoad_ = load;
    artworkQueue().addOperation(load);
}

void PVMediaItemTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    details_->setFrame(contentView().bounds());
    details_->setNeedsDisplay();
}

}  // namespace mixlo
