// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTPreviewPlayerViewController.h"

#include <cmath>

#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace mixlo {

namespace {

constexpr double kSpacing = 8, kButtonSide = 30, kSliderHeight = 34;

Ref<Color> controlGrey() { return Color::white(67.0 / 255); }

Ref<Image> bundleIcon(const std::string& name) {
    Ref<Image> image = Image::named("MediaLibrary.bundle/" + name);
    return image ? image->withRenderingMode(ImageRenderingMode::AlwaysTemplate) : nullptr;
}

std::string timeText(const ValueTransformer& transformer, double seconds) {
    return transformer.transformedValue(Value(seconds)).stringValue();
}

// One row, each view centred vertically: play, elapsed time, the slider
// taking what is left, the length, then queue and load.
class PreviewPanelView : public View {
public:
    Ref<Button> transport, queue, load;
    Ref<Slider> slider;
    Ref<Label> elapsed, length;

    void layoutSubviews() override {
        const Rect b = bounds();
        const double mid = b.midY();
        auto place = [mid](View& v, double x, double w, double h) { v.setFrame({x, mid - h / 2, w, h}); };
        const Size elapsedSize = elapsed->sizeThatFits(b.size), lengthSize = length->sizeThatFits(b.size);
        double x = kSpacing;
        place(*transport, x, kButtonSide, kButtonSide);
        x += kButtonSide + 20;
        place(*elapsed, x, elapsedSize.width, elapsedSize.height);
        x += elapsedSize.width + kSpacing;
        double right = b.size.width - kSpacing - kButtonSide;
        place(*load, right, kButtonSide, kButtonSide);
        right -= 15 + kButtonSide;
        place(*queue, right, kButtonSide, kButtonSide);
        right -= 20 + lengthSize.width;
        place(*length, right, lengthSize.width, lengthSize.height);
        right -= kSpacing;
        place(*slider, x, std::max(0.0, right - x), kSliderHeight);
    }
};

}  // namespace

MIXLO_DEFINE_CLASS(PVTPreviewPlayerViewController, ViewController) {}

PVTPreviewPlayerViewController::PVTPreviewPlayerViewController(Ref<PVMediaObjectAudioPlayerItem> item)
    : item_(std::move(item)) {
    setPreferredContentSize(kContentSize);
}

PVTPreviewPlayerViewController::~PVTPreviewPlayerViewController() {
    if (uiUpdateTimer_) uiUpdateTimer_->invalidate();
}

void PVTPreviewPlayerViewController::loadView() {
    auto panel = make<PreviewPanelView>();
    WeakRef<PVTPreviewPlayerViewController> weak(this);
    auto action = [weak](void (PVTPreviewPlayerViewController::*op)()) {
        return [weak, op](Control&) {
            if (Ref<PVTPreviewPlayerViewController> self = weak.lock()) (self.get()->*op)();
        };
    };
    auto button = [&](const char* image, const char* label, void (PVTPreviewPlayerViewController::*op)()) {
        Ref<Button> b = Button::systemButton();
        b->setTintColor(controlGrey());
        b->setImage(bundleIcon(image), ControlStateNormal);
        b->setAccessibilityLabel(localizedString(label));
        b->addTarget(nullptr, action(op), ControlEventTouchUpInside);
        return b;
    };
    auto label = [] {
        auto l = make<Label>();
        l->setFont(Font::systemFont(12));
        l->setText("00:00");
        return l;
    };
    // The transport keeps one label whatever it shows.
    panel->transport = transport_ = button("icon-play", "Stop preview", &PVTPreviewPlayerViewController::play);
    panel->elapsed = currentTime_ = label();
    panel->slider = slider_ = make<Slider>();
    slider_->setTintColor(Color::white(182.0 / 255));
    slider_->setAccessibilityLabel(localizedString("Scrub"));
    slider_->addTarget(nullptr, action(&PVTPreviewPlayerViewController::scrubbingDidFinish),
                       ControlEventTouchUpInside | ControlEventTouchUpOutside);
    panel->length = duration_ = label();
    panel->queue = queue_ =
        button("icon-add-to-queue", "Add to queue", &PVTPreviewPlayerViewController::toggleMediaObjectQueueState);
    panel->load = load_ = button("icon-load-song", "Load song", &PVTPreviewPlayerViewController::loadMediaObjectItem);
    for (const Ref<View>& v : {Ref<View>(transport_), Ref<View>(currentTime_), Ref<View>(slider_), Ref<View>(duration_),
                               Ref<View>(queue_), Ref<View>(load_)})
        panel->addSubview(v);
    setView(panel);
    observeNotices();
}

void PVTPreviewPlayerViewController::observeNotices() {
    WeakRef<PVTPreviewPlayerViewController> weak(this);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    auto refresh = [weak](const Notification&) {
        if (Ref<PVTPreviewPlayerViewController> self = weak.lock()) self->update();
    };
    for (const char* name : {kPVMediaDidAddTrackToQueueNotification, kPVMediaDidRemoveTrackFromQueueNotification,
                             kPVMediaDidUpdateQueueNotification, kPVMediaAudioPlayerStateDidChangeNotification})
        observers_.push_back(center.addObserver(name, nullptr, refresh));
}

void PVTPreviewPlayerViewController::update() {
    if (!isViewLoaded()) return;
    Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer();
    if (!player) return;
    const std::int32_t state = player->state();
    if (state == PVMediaAudioPlayer::Loading) {
        if (transport_) {
            transport_->setEnabled(false);
            transport_->setImage(bundleIcon("icon-play"), ControlStateNormal);
        }
        slider_->setMaximumValue(1.0);
        slider_->setValue(0.0);
        slider_->setEnabled(false);
        return;
    }
    if (transport_) {
        if (state == PVMediaAudioPlayer::Loaded || state == PVMediaAudioPlayer::Playing) transport_->setEnabled(true);
        transport_->setImage(bundleIcon(state == PVMediaAudioPlayer::Playing ? "icon-pause" : "icon-play"),
                             ControlStateNormal);
    }
    slider_->setEnabled(true);

    const double current = player->currentTime(), duration = player->duration();
    duration_->setText(timeText(*durationTransformer_, duration));
    currentTime_->setText(timeText(*durationTransformer_, current));
    view()->setNeedsLayout();
    // The thumb stays under a finger that holds it.
    if (!slider_->isHighlighted()) {
        // A length with no place on a track (not a number, endless) gives a slider of 0 to 1.
        slider_->setMaximumValue(std::isfinite(duration) ? duration : 1.0);
        slider_->setValue(std::isfinite(current) ? current : 0.0);
    }
    if (!queue_) return;
    const bool queued = mediaObjectInQueue();
    queue_->setImage(bundleIcon(queued ? "icon-add-to-queue-active" : "icon-add-to-queue"), ControlStateNormal);
    queue_->setTintColor(queued ? view()->tintColor() : controlGrey());
}

bool PVTPreviewPlayerViewController::mediaObjectInQueue() const {
    PVMediaQueueDataSource* queue = library_ ? library_->queueDataSource() : nullptr;
    return queue && item_ && item_->mediaObject() && queue->containsMediaObject(item_->mediaObject().get());
}

void PVTPreviewPlayerViewController::play() {
    Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer();
    if (!player) return;
    // The outcome arrives as a state notice.
    if (player->state() == PVMediaAudioPlayer::Playing)
        player->stop();
    else
        player->resume();
}

void PVTPreviewPlayerViewController::toggleMediaObjectQueueState() {
    if (!library_ || !item_ || !item_->mediaObject()) return;
    // The image follows the queue's notice, not this tap.
    if (mediaObjectInQueue())
        library_->removeMediaObjectFromQueue(item_->mediaObject());
    else
        library_->addMediaObjectToQueue(item_->mediaObject());
}

void PVTPreviewPlayerViewController::loadMediaObjectItem() {
    Ref<PVTPreviewPlayerViewController> keep(this);
    if (library_ && library_->delegate() && item_)
        library_->delegate()->libraryViewController(*library_, item_->mediaObject(), UINT64_MAX, {}, nullptr,
                                                    PVMediaGroupingTypeNone);
    if (Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer()) player->unloadCurrentItem();
    dismiss();
}

void PVTPreviewPlayerViewController::scrubbingDidFinish() {
    if (Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer()) player->setTime(slider_->value());
}

void PVTPreviewPlayerViewController::dismiss() {
    if (Ref<PopoverController> shown = popover_.lock(); shown && shown->isPopoverVisible())
        shown->dismissPopoverAnimated(true);
    else if (presentingViewController())
        dismissViewControllerAnimated(true);
}

void PVTPreviewPlayerViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (Ref<Image> thumb = Image::named("MediaLibrary.bundle/preview-slider-thumb"))
        slider_->setThumbImage(thumb->tinted(*view()->tintColor()), ControlStateNormal);
    update();
    if (uiUpdateTimer_) uiUpdateTimer_->invalidate();
    WeakRef<PVTPreviewPlayerViewController> weak(this);
    uiUpdateTimer_ = Timer::scheduledTimer(kRefreshInterval, true, [weak](Timer&) {
        if (Ref<PVTPreviewPlayerViewController> self = weak.lock()) self->update();
    });
}

void PVTPreviewPlayerViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (uiUpdateTimer_) uiUpdateTimer_->invalidate();
    uiUpdateTimer_ = nullptr;
    // Another item that became current meanwhile is not this panel's to end.
    Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer();
    if (player && item_ && player->currentItem().get() == item_.get()) player->unloadCurrentItem();
}

}  // namespace mixlo
