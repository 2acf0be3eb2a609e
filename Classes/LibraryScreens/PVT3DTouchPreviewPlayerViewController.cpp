// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVT3DTouchPreviewPlayerViewController.h"

#include "Classes/LibraryScreens/PVMediaItemTableViewCell.h"
#include "Classes/LibraryScreens/PVTMediaObjectCell.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "Classes/Themes/PVTThemeStyles.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Font.h"

namespace mixlo {

namespace {

Dictionary themeStyle(const char* name) {
    return themeStyleDictionary(PVMediaLibraryThemeManager::sharedManager().theme().get(), name);
}

// The row on top, the slider centred under it between the two times, then
// the two hints centred one under the other.
class CardView : public View {
public:
    Ref<View> trackCell, slider;
    Ref<Label> elapsed, length, scrub, load;

    void layoutSubviews() override {
        const Rect b = bounds();
        constexpr double kSliderHeight = 34, kSpacing = 8;
        trackCell->setFrame({0, 5, b.size.width, PVT3DTouchPreviewPlayerViewController::kTrackCellHeight});
        double y = 5 + PVT3DTouchPreviewPlayerViewController::kTrackCellHeight + 10;
        const double sliderX = b.midX() - PVT3DTouchPreviewPlayerViewController::kSliderWidth / 2;
        slider->setFrame({sliderX, y, PVT3DTouchPreviewPlayerViewController::kSliderWidth, kSliderHeight});
        const double mid = y + kSliderHeight / 2;
        const Size e = elapsed->sizeThatFits(b.size), l = length->sizeThatFits(b.size);
        elapsed->setFrame({sliderX - kSpacing - e.width, mid - e.height / 2, e.width, e.height});
        length->setFrame({sliderX + PVT3DTouchPreviewPlayerViewController::kSliderWidth + kSpacing, mid - l.height / 2,
                          l.width, l.height});
        y += kSliderHeight + 20;
        for (Label* hint : {scrub.get(), load.get()}) {
            const Size s = hint->sizeThatFits(b.size);
            hint->setFrame({b.midX() - s.width / 2, y, s.width, s.height});
            y += s.height + kSpacing;
        }
    }
};

}  // namespace

MIXLO_DEFINE_CLASS(PVT3DTouchPreviewPlayerViewController, PVTPreviewPlayerViewController) {}

PVT3DTouchPreviewPlayerViewController::PVT3DTouchPreviewPlayerViewController(Ref<PVMediaObjectAudioPlayerItem> item)
    : PVTPreviewPlayerViewController(std::move(item)) {
    // No width of its own: the card takes the peek's usual width.
    setPreferredContentSize({0, kCardHeight});
}

Ref<PVT3DTouchPreviewPlayerViewController> PVT3DTouchPreviewPlayerViewController::cardForRow(
    Ref<PVMediaObjectAudioPlayerItem> item, ViewController& list, IndexPath path, PVMediaLibraryController* library) {
    item->setSource(&list);
    item->setPlayWhenLoaded(true);
    item->setSourceIndexPath(path);
    auto card = make<PVT3DTouchPreviewPlayerViewController>(std::move(item));
    card->setLibraryViewController(library);
    card->view()->setTintColor(list.view()->tintColor());
    return card;
}

void PVT3DTouchPreviewPlayerViewController::loadView() {
    auto card = make<CardView>();
    card->setFrame({0, 0, 320, 100});
    card->setBackgroundColor(Color::white(1));

    auto time = [] {
        auto l = make<Label>();
        l->setFont(Font::systemFont(12));
        l->setText("00:00");
        return l;
    };
    auto hint = [](const char* key) {
        auto l = make<Label>();
        l->setFont(Font::systemFont(14));
        l->setTextColor(Color::white(0.67));
        l->setText(PVTTheme::bundleString(key));
        return l;
    };
    slider_ = make<Slider>();
    slider_->setTintColor(Color::white(182.0 / 255));
    slider_->setAccessibilityLabel(localizedString("Scrub"));
    WeakRef<PVT3DTouchPreviewPlayerViewController> weak(this);
    slider_->addTarget(
        nullptr,
        [weak](Control&) {
            if (Ref<PVT3DTouchPreviewPlayerViewController> self = weak.lock()) self->scrubbingDidFinish();
        },
        ControlEventTouchUpInside | ControlEventTouchUpOutside);
    currentTime_ = time();
    duration_ = time();
    scrubLabel_ = hint("3DTouchPreviewScrub");
    loadLabel_ = hint("3DTouchPreviewLoad");

    // The row as the lists draw it, without its menu or marks.
    Ref<Object> track;
    if (item_ && item_->mediaObject())
        if (Ref<PVMediaObjectExtendedInfoDataSource> info = PVMediaObjectExtendedInfoDataSource::sharedDataSource())
            track = info->trackForMediaObject(*item_->mediaObject());
    Ref<QUCMediaObject> object(dynamic_cast<QUCMediaObject*>(track.get()));
    if (!object && item_) object = Ref<QUCMediaObject>(dynamic_cast<QUCMediaObject*>(item_->mediaObject().get()));
    if (object) {
        auto row = make<PVTMediaObjectCell>();
        row->setQueueMarksEnabled(false);
        row->setDisplayArtworkImage(true);
        row->setStyles(themeStyle("previewCellDetailsViewStyles"));
        row->setMediaObject(object);
        trackCell_ = row;
    } else if (auto* song = item_ ? dynamic_cast<MusicItem*>(item_->mediaObject().get()) : nullptr) {
        auto row = make<PVMediaItemTableViewCell>();
        row->setStyles(themeStyle("previewCellDetailsViewStyles"));
        row->setItem(Ref<MusicItem>(song), false);
        trackCell_ = row;
    } else {
        trackCell_ = make<TableViewCell>();
    }
    trackCell_->setUserInteractionEnabled(false);

    card->trackCell = trackCell_;
    card->slider = slider_;
    card->elapsed = currentTime_;
    card->length = duration_;
    card->scrub = scrubLabel_;
    card->load = loadLabel_;
    for (const Ref<View>& v : {Ref<View>(trackCell_), Ref<View>(currentTime_), Ref<View>(slider_), Ref<View>(duration_),
                               Ref<View>(scrubLabel_), Ref<View>(loadLabel_)})
        card->addSubview(v);
    setView(card);
    observeNotices();
}

void PVT3DTouchPreviewPlayerViewController::viewDidAppear(bool animated) {
    PVTPreviewPlayerViewController::viewDidAppear(animated);
    if (Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer(); player && item_) player->loadItem(item_);
}

std::vector<PreviewAction> PVT3DTouchPreviewPlayerViewController::previewActionItems() {
    WeakRef<PVT3DTouchPreviewPlayerViewController> weak(this);
    // Decided now, not when the action is picked.
    const bool queued = mediaObjectInQueue();
    std::vector<PreviewAction> actions;
    actions.push_back({localizedString(queued ? "Remove from Queue" : "Add to Queue"), [weak, queued] {
                           Ref<PVT3DTouchPreviewPlayerViewController> self = weak.lock();
                           if (!self || !self->library_ || !self->item_ || !self->item_->mediaObject()) return;
                           if (queued)
                               self->library_->removeMediaObjectFromQueue(self->item_->mediaObject());
                           else
                               self->library_->addMediaObjectToQueue(self->item_->mediaObject());
                       }});
    actions.push_back({localizedString("Load"), [weak] {
                           if (Ref<PVT3DTouchPreviewPlayerViewController> self = weak.lock())
                               self->loadMediaObjectItem();
                       }});
    return actions;
}

}  // namespace mixlo
