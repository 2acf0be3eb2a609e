// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/StorePreviewViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/runtime/StringTable.h"
#include "platform/ui/Font.h"
#include "platform/ui/Window.h"

namespace mixlo {

namespace {

constexpr double kBarHeight = 44, kSpacing = 8, kButtonWidth = 64, kLabelWidth = 52;

// Done along the top, the pictures in the middle, the controls along the bottom.
class PreviewScreenView : public View {
public:
    Ref<ImageView> frame;
    Ref<Button> play, done;
    Ref<View> timeView;
    Ref<Label> elapsed, remaining, message;
    Ref<ActivityIndicator> spinner;

    void layoutSubviews() override {
        const Rect b = bounds();
        done->setFrame({kSpacing, 0, kButtonWidth, kBarHeight});
        frame->setFrame({0, kBarHeight, b.size.width, std::max(0.0, b.size.height - 2 * kBarHeight)});
        const double y = b.size.height - kBarHeight;
        double x = kSpacing;
        play->setFrame({x, y, kButtonWidth, kBarHeight});
        x += kButtonWidth + kSpacing;
        elapsed->setFrame({x, y, kLabelWidth, kBarHeight});
        x += kLabelWidth + kSpacing;
        const double right = b.size.width - kSpacing - kLabelWidth;
        remaining->setFrame({right, y, kLabelWidth, kBarHeight});
        timeView->setFrame({x, y, std::max(0.0, right - kSpacing - x), kBarHeight});
        message->setFrame({kSpacing, b.midY() + 24, b.size.width - 2 * kSpacing, 60});
        spinner->setFrame({b.midX() - 10, b.midY() - 10, 20, 20});
    }
};

std::string minutesAndSeconds(const char* format, long seconds) {
    char text[48];
    std::snprintf(text, sizeof text, format, seconds / 60, seconds % 60);
    return text;
}

}  // namespace

MIXLO_DEFINE_CLASS(StorePreviewViewController, ViewController) {}

std::string StorePreviewViewController::elapsedText(double seconds) {
    const double s = std::isfinite(seconds) ? std::max(0.0, std::ceil(seconds)) : 0.0;
    return minutesAndSeconds("%ld:%02ld", static_cast<long>(s));
}

std::string StorePreviewViewController::remainingText(double duration, double seconds) {
    double left = duration - seconds;
    left = std::isfinite(left) ? std::max(0.0, std::trunc(left)) : 0.0;
    return minutesAndSeconds("-%ld:%02ld", static_cast<long>(left));
}

StorePreviewViewController::StorePreviewViewController(std::string previewURL, std::string caFile, std::string folder)
    : player_(make<StorePreviewPlayer>(std::move(previewURL), std::move(caFile), std::move(folder))) {
    setModalPresentationStyle(PresentationStyle::FullScreen);
}

StorePreviewViewController::~StorePreviewViewController() {
    if (timer_) timer_->invalidate();
    player_->close();
}

void StorePreviewViewController::loadView() {
    auto screen = make<PreviewScreenView>();
    screen->setBackgroundColor(Color::white(0));
    WeakRef<StorePreviewViewController> weak(this);
    auto action = [weak](void (StorePreviewViewController::*op)()) {
        return [weak, op](Control&) {
            if (Ref<StorePreviewViewController> self = weak.lock()) (self.get()->*op)();
        };
    };
    auto button = [&](const char* title, void (StorePreviewViewController::*op)()) {
        Ref<Button> b = Button::systemButton();
        b->setTitle(localizedString(title), ControlStateNormal);
        b->setTitleColor(Color::white(1.0), ControlStateNormal);
        b->addTarget(nullptr, action(op), ControlEventTouchUpInside);
        return b;
    };
    auto label = [](const char* text) {
        auto l = make<Label>();
        l->setFont(Font::systemFont(12));
        l->setTextColor(Color::white(0.8));
        l->setTextAlignment(TextAlignment::Center);
        l->setText(text);
        return l;
    };
    screen->frame = frame_ = make<ImageView>();
    frame_->setContentMode(1);  // aspect fit
    screen->done = done_ = button("Done", &StorePreviewViewController::done);
    screen->play = play_ = button("Play", &StorePreviewViewController::togglePlayback);
    screen->elapsed = elapsed_ = label("0:00");
    screen->remaining = remaining_ = label("-0:00");
    screen->timeView = timeView_ = make<PVPlayerTimeView>();
    timeView_->setPlayer(player_.get());
    screen->message = message_ = label("");
    message_->setNumberOfLines(0);
    screen->spinner = spinner_ = make<ActivityIndicator>(Rect{0, 0, 20, 20});
    spinner_->setHidesWhenStopped(true);
    for (const Ref<View>& v : {Ref<View>(frame_), Ref<View>(done_), Ref<View>(play_), Ref<View>(elapsed_),
                               Ref<View>(timeView_), Ref<View>(remaining_), Ref<View>(message_), Ref<View>(spinner_)})
        screen->addSubview(v);
    setView(screen);
    statusObservation_ = player_->observe("status", ObservingNew, [weak](const Change&) {
        if (Ref<StorePreviewViewController> self = weak.lock()) self->refresh();
    });
    refresh();
}

void StorePreviewViewController::startPlayback() {
    view();
    if (timer_) return;
    const double scale = view()->window() ? view()->window()->scale() : 1.0;
    // Frames are made at the size they show at.
    view()->layoutIfNeeded();
    const Rect area = frame_->bounds();
    spinner_->startAnimating();
    player_->start(std::max(1, static_cast<int>(std::lround(area.size.width * scale))),
                   std::max(1, static_cast<int>(std::lround(area.size.height * scale))));
    WeakRef<StorePreviewViewController> weak(this);
    timer_ = Timer::scheduledTimer(kRefreshInterval, true, [weak](Timer&) {
        if (Ref<StorePreviewViewController> self = weak.lock()) self->refresh();
    });
}

void StorePreviewViewController::refresh() {
    if (!isViewLoaded()) return;
    const std::int32_t status = player_->status();
    if (status != StorePreviewPlayer::Loading) spinner_->stopAnimating();
    message_->setText(status == StorePreviewPlayer::Failed && player_->error()
                          ? localizedString("The preview cannot be played.") + "\n" +
                                player_->error()->localizedDescription()
                          : std::string());
    play_->setEnabled(status == StorePreviewPlayer::ReadyToPlay);
    play_->setTitle(localizedString(player_->isPlaying() ? "Pause" : "Play"), ControlStateNormal);
    if (Ref<Image> picture = player_->currentFrame(); picture && picture != frame_->image()) frame_->setImage(picture);
    const double current = player_->currentTime(), duration = player_->duration();
    const bool held = timeView_->isScrubbing();
    const double shown = held ? timeView_->scrubberSlider().value() : current;
    elapsed_->setText(elapsedText(shown));
    remaining_->setText(remainingText(duration, shown));
    timeView_->update();
}

void StorePreviewViewController::togglePlayback() {
    if (player_->isPlaying())
        player_->pause();
    else
        player_->play();
    refresh();
}

void StorePreviewViewController::done() {
    if (timer_) timer_->invalidate();
    timer_ = nullptr;
    player_->close();
    dismissViewControllerAnimated(true);
}

void StorePreviewViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (timer_) timer_->invalidate();
    timer_ = nullptr;
    player_->close();
}

}  // namespace mixlo
