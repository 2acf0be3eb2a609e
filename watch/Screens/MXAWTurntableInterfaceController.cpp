// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Screens/MXAWTurntableInterfaceController.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "watch/Extension/WatchDisplayRules.h"
#include "watch/Screens/CircularArtwork.h"
#include "watch/Screens/PlaceholderAnimation.h"

namespace mixlo::watch {

MIXLO_DEFINE_CLASS(MXAWTurntableInterfaceController, MXAWInterfaceController) { builder.mainThreadOnly(); }
MIXLO_DEFINE_CLASS(MXAWTurntable1InterfaceController, MXAWTurntableInterfaceController) { builder.mainThreadOnly(); }
MIXLO_DEFINE_CLASS(MXAWTurntable2InterfaceController, MXAWTurntableInterfaceController) { builder.mainThreadOnly(); }

namespace {
constexpr double kArtworkSide = 92, kArtworkInset = 6;
MXAWTurntable1InterfaceController* gShared1 = nullptr;
MXAWTurntable2InterfaceController* gShared2 = nullptr;
}  // namespace

MXAWTurntableInterfaceController::MXAWTurntableInterfaceController(std::int64_t turntableNumber)
    : MXAWInterfaceController("MXAWTurntableInterfaceController"),
      turntableNumber_(turntableNumber),
      turntable_(model().turntable(turntableNumber)) {
    const std::pair<const char*, std::int64_t> sends[] = {
        {"skipForward", 2},    {"skipBackward", 3},         {"next", 4},
        {"previous", 5},       {"autoLoopDurationHalf", 8}, {"autoLoopDurationDouble", 9},
        {"toggleLooping", 10}, {"fxSelectNext", 11},        {"fxSelectPrevious", 12},
        {"toggleFx", 13},      {"toggleFxLowPass", 14},     {"toggleFxHighPass", 15}};
    for (const auto& [name, code] : sends) action(name, [this, code = code] { send(code); });
    action("togglePlayback", [this] { togglePlayback(); });
    action("showLibrary", [this] { showLibrary(); });
    action("showQueue", [this] { showQueue(); });
    // A load picked on a notification about this deck brings its page forward.
    notificationObserver_ = NotificationCenter::defaultCenter().addObserver(
        MXAWDidReceiveUserNotificationNotification, nullptr, [this](const Notification& note) {
            if (note.userInfo.get("identifier").stringValue() == MXTUserNotificationActionLoad &&
                note.userInfo.get("turntable").int64Value() == turntableNumber_)
                becomeCurrentPage();
        });
}

MXAWTurntableInterfaceController::~MXAWTurntableInterfaceController() {
    if (notificationObserver_) notificationObserver_->invalidate();
    stopSyncTimer();
    if (placeholderTimer_) placeholderTimer_->invalidate();
    for (const Ref<Observation>& observation : observations_) observation->invalidate();
}

void MXAWTurntableInterfaceController::viewDidLoad() {
    if (auto* title = outlet<Label>("fxButtonTitleLabel")) title->setText("FX");
}

void MXAWTurntableInterfaceController::togglePlayback() { send(togglePlaybackAction(turntable_->playing())); }

void MXAWTurntableInterfaceController::showLibrary() {
    presentControllerWithName("library", Dictionary{{"turntable", Value(Ref<Object>(turntable_))}});
}

void MXAWTurntableInterfaceController::showQueue() {
    presentControllerWithName("queue", Dictionary{{"turntableNumber", Value(turntableNumber_)}});
}

void MXAWTurntableInterfaceController::observe(const char* key, void (MXAWTurntableInterfaceController::*show)()) {
    observations_.push_back(
        turntable_->observe(key, ObservingNew | ObservingInitial, [this, show](const Change&) { (this->*show)(); }));
}

void MXAWTurntableInterfaceController::willActivate() {
    (void)view();
    observe("song", &MXAWTurntableInterfaceController::showSong);
    observe("playing", &MXAWTurntableInterfaceController::showPlaying);
    observe("currentTime", &MXAWTurntableInterfaceController::showCurrentTime);
    observations_.push_back(turntable_->observe(
        "currentDisplayTime", ObservingNew | ObservingInitial,
        [this](const Change&) { setText("currentTimeLabel", textOrDashes(turntable_->currentDisplayTime())); }));
    observe("autoLoopBeatInterval", &MXAWTurntableInterfaceController::showAutoLoop);
    observations_.push_back(turntable_->observe("looping", ObservingNew | ObservingInitial, [this](const Change&) {
        setBackground("autoLoopButtonGroup",
                      turntable_->looping() ? "turntable-button-center-active" : "turntable-button-center");
    }));
    observations_.push_back(turntable_->observe("fxName", ObservingNew | ObservingInitial, [this](const Change&) {
        setText("fxButtonLabel", turntable_->fxName().stringValue());
    }));
    observations_.push_back(turntable_->observe("fxEnabled", ObservingNew | ObservingInitial, [this](const Change&) {
        const bool on = turntable_->fxEnabled();
        setBackground("fxButtonGroup", on ? "turntable-button-center-active" : "turntable-button-center");
        if (auto* title = outlet<Label>("fxButtonTitleLabel"))
            title->setTextColor(on ? Color::white(1) : Color::white(0.667));
    }));
    observations_.push_back(
        turntable_->observe("fxLowPassEnabled", ObservingNew | ObservingInitial, [this](const Change&) {
            setBackground("fxLowPassButton", turntable_->fxLowPassEnabled() ? "turntable-button-seg2-left-active"
                                                                            : "turntable-button-seg2-left");
        }));
    observations_.push_back(
        turntable_->observe("fxHighPassEnabled", ObservingNew | ObservingInitial, [this](const Change&) {
            setBackground("fxHighPassButton", turntable_->fxHighPassEnabled() ? "turntable-button-seg2-right-active"
                                                                              : "turntable-button-seg2-right");
        }));
    observations_.push_back(turntable_->observe("bpm", ObservingNew | ObservingInitial, [this](const Change&) {
        setText("bpmLabel", bpmText(turntable_->bpm()));
    }));
    observations_.push_back(turntable_->observe("key", ObservingNew | ObservingInitial, [this](const Change&) {
        setText("keyLabel", textOrDashes(turntable_->key()));
    }));
}

void MXAWTurntableInterfaceController::didDeactivate() {
    stopSyncTimer();
    for (const Ref<Observation>& observation : observations_) observation->invalidate();
    observations_.clear();
}

void MXAWTurntableInterfaceController::setBackground(const char* name, const std::string& imageName) {
    if (auto* button = outlet<Button>(name))
        button->setBackgroundImage(image(imageName), 0);
    else if (auto* group = outlet<ImageView>(name))
        group->setImage(image(imageName));
}

void MXAWTurntableInterfaceController::setText(const char* name, const std::string& text) {
    if (auto* label = outlet<Label>(name)) label->setText(text);
}

void MXAWTurntableInterfaceController::showSong() {
    Ref<MXAWSong> song = turntable_->song();
    auto* artwork = outlet<Button>("artworkButton");
    if (song) {
        if (placeholderTimer_) placeholderTimer_->invalidate();
        placeholderTimer_ = nullptr;
        animatingArtwork_ = false;
        if (auto* group = outlet<ImageView>("artworkGroup")) group->setImage(nullptr);
        setText("nameLabel", song->name().stringValue());
        setText("artistLabel", song->artist().stringValue());
        setBackground("previousButton", "turntable-prev-active");
        setBackground("nextButton", "turntable-next-active");
        setBackground("playButton", turntable_->playing() ? "turntable-pause-active" : "turntable-play-active");
        Ref<Image> picture = decodeSongArtwork(song->artworkImageData());
        if (!picture && song->artworkImageData().isNilOrNull()) picture = image("default-artwork");
        if (artwork)
            artwork->setBackgroundImage(
                picture ? circularArtwork(*picture, kArtworkSide, kArtworkInset, true) : nullptr, 0);
    } else {
        for (const char* label : {"nameLabel", "artistLabel", "keyLabel", "bpmLabel"}) setText(label, "--");
        startPlaceholder();
        setBackground("playButton", "turntable-play");
        setBackground("previousButton", "turntable-prev");
        setBackground("nextButton", "turntable-next");
        setBackground("artworkButton", "turntable-artwork-mixlo");
    }
    showCurrentTime();
}

void MXAWTurntableInterfaceController::startPlaceholder() {
    if (animatingArtwork_) return;
    animatingArtwork_ = true;
    placeholderFrame_ = 0;
    auto* group = outlet<ImageView>("artworkGroup");
    if (!group) return;
    group->setImage(image(placeholderImageName(0)));
    placeholderTimer_ = Timer::scheduledTimer(kPlaceholderFrameInterval, true, [this](Timer&) {
        placeholderFrame_ = (placeholderFrame_ + 1) % kPlaceholderFrames;
        if (auto* view = outlet<ImageView>("artworkGroup"))
            view->setImage(image(placeholderImageName(placeholderFrame_)));
    });
}

void MXAWTurntableInterfaceController::showPlaying() {
    if (!turntable_->song()) return;
    if (turntable_->playing()) {
        if (!isSyncing()) durationSyncTimer_ = Timer::scheduledTimer(1.0, true, [this](Timer&) { send(16); });
        setBackground("playButton", "turntable-pause-active");
    } else {
        stopSyncTimer();
        setBackground("playButton", "turntable-play-active");
    }
    showCurrentTime();
}

void MXAWTurntableInterfaceController::showCurrentTime() {
    Ref<MXAWSong> song = turntable_->song();
    const std::int64_t frame =
        trackingFrame(double(turntable_->currentTime()), song ? double(song->duration()) : 0.0, bool(song));
    showSequenceFrame(outlet<ImageView>("playGroup"), trackingImageName(frame, turntable_->playing()));
}

void MXAWTurntableInterfaceController::showAutoLoop() {
    if (auto* button = outlet<Button>("autoLoopButton"))
        button->setTitle(autoLoopTitle(turntable_->autoLoopBeatInterval()), 0);
}

void MXAWTurntableInterfaceController::stopSyncTimer() {
    if (durationSyncTimer_) durationSyncTimer_->invalidate();
    durationSyncTimer_ = nullptr;
}

MXAWTurntable1InterfaceController::MXAWTurntable1InterfaceController() : MXAWTurntableInterfaceController(1) {
    gShared1 = this;
}
MXAWTurntable1InterfaceController::~MXAWTurntable1InterfaceController() {
    if (gShared1 == this) gShared1 = nullptr;
}
MXAWTurntable1InterfaceController* MXAWTurntable1InterfaceController::sharedController() { return gShared1; }

MXAWTurntable2InterfaceController::MXAWTurntable2InterfaceController() : MXAWTurntableInterfaceController(2) {
    gShared2 = this;
}
MXAWTurntable2InterfaceController::~MXAWTurntable2InterfaceController() {
    if (gShared2 == this) gShared2 = nullptr;
}
MXAWTurntable2InterfaceController* MXAWTurntable2InterfaceController::sharedController() { return gShared2; }

}  // namespace mixlo::watch
