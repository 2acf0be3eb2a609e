// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Screens/MXAWMixerInterfaceController.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "watch/Extension/WatchDisplayRules.h"
#include "watch/Screens/CircularArtwork.h"
#include "watch/Screens/MXAWTurntableInterfaceController.h"
#include "watch/Screens/PlaceholderAnimation.h"

namespace mixlo::watch {

MIXLO_DEFINE_CLASS(MXAWMixerInterfaceController, MXAWInterfaceController) { builder.mainThreadOnly(); }

namespace {
constexpr double kArtworkSide = 144, kArtworkInset = 8;
}

MXAWMixerInterfaceController::MXAWMixerInterfaceController()
    : MXAWInterfaceController("MXAWMixerInterfaceController"), mixer_(model().mixer()) {
    auto togglePlayback = [](std::int64_t number) {
        Ref<MXAWTurntable> deck = model().turntable(number);
        deck->sendActionMessage(togglePlaybackAction(deck->playing()));
    };
    action("togglePlaybackTurntable1", [=] { togglePlayback(1); });
    action("togglePlaybackTurntable2", [=] { togglePlayback(2); });
    action("showTurntable1", [] {
        if (auto* page = MXAWTurntable1InterfaceController::sharedController()) page->becomeCurrentPage();
    });
    action("showTurntable2", [] {
        if (auto* page = MXAWTurntable2InterfaceController::sharedController()) page->becomeCurrentPage();
    });
    action("showLibraryTurntable1", [this] {
        presentControllerWithName("library", Dictionary{{"turntable", Value(model().turntable1())}});
    });
    action("showLibraryTurntable2", [this] {
        presentControllerWithName("library", Dictionary{{"turntable", Value(model().turntable2())}});
    });
    action("changeVolume", [this] {
        if (auto* slider = outlet<Slider>("volumeSlider")) changeVolume(float(slider->value()));
    });
    // The slider's ends step the volume by a tenth.
    action("volumeDown", [this] { changeVolume(float(std::max(0.0, std::max(mixer_->volume(), 0.0) - kVolumeStep))); });
    action("volumeUp", [this] { changeVolume(float(std::min(1.0, std::max(mixer_->volume(), 0.0) + kVolumeStep))); });
    action("crossfadeLeft", [this] { crossfade(0); });
    action("crossfadeMiddle", [this] { crossfade(1); });
    action("crossfadeRight", [this] { crossfade(2); });
    action("sync", [this] { mixer_->sendActionMessage(0); });
    action("toggleAutomix", [this] { toggleAutomix(); });
    action("showTransitions", [this] { presentControllerWithName("transitions", {}); });
    notificationObserver_ = NotificationCenter::defaultCenter().addObserver(
        MXAWDidReceiveUserNotificationNotification, nullptr, [this](const Notification& note) {
            if (note.userInfo.get("identifier").stringValue() != MXTUserNotificationActionAutomix) return;
            becomeCurrentPage();
            mixer_->sendActionMessage(6);
        });
}

MXAWMixerInterfaceController::~MXAWMixerInterfaceController() {
    if (notificationObserver_) notificationObserver_->invalidate();
    for (const Ref<Observation>& observation : observations_) observation->invalidate();
    for (Ref<Timer>& timer : placeholderTimer_)
        if (timer) timer->invalidate();
}

void MXAWMixerInterfaceController::viewDidLoad() {
    if (auto* slider = outlet<Slider>("volumeSlider")) {
        slider->setTintColor(orange());
        slider->setContinuous(false);
    }
}

void MXAWMixerInterfaceController::changeVolume(float value) {
    mixer_->sendActionMessage(1, Dictionary{{"volume", Value(value)}});
}

void MXAWMixerInterfaceController::crossfade(int button) {
    const CrossfadeButton which = button == 0   ? CrossfadeButton::Left
                                  : button == 1 ? CrossfadeButton::Middle
                                                : CrossfadeButton::Right;
    if (auto command = crossfadeCommand(which, mixer_->transitionMode(), mixer_->crossfaderPosition()))
        mixer_->sendActionMessage(command->action, command->params);
}

void MXAWMixerInterfaceController::toggleAutomix() { mixer_->sendActionMessage(mixer_->automixActive() ? 7 : 6); }

void MXAWMixerInterfaceController::watch(Object& object, const char* key, std::function<void()> show) {
    observations_.push_back(object.observe(key, ObservingNew | ObservingInitial, [show](const Change&) { show(); }));
}

void MXAWMixerInterfaceController::willActivate() {
    (void)view();
    watch(*mixer_, "volume", [this] {
        if (auto* slider = outlet<Slider>("volumeSlider")) slider->setValue(mixer_->volume());
    });
    watch(*mixer_, "crossfaderPosition", [this] { showCrossfader(); });
    watch(*mixer_, "syncActive", [this] {
        if (auto* group = outlet<View>("syncButtonGroup"))
            group->setBackgroundColor(mixer_->syncActive() ? orange() : darkGrey());
    });
    watch(*mixer_, "automixActive", [this] { showAutomix(); });
    for (const char* key : {"transitionMode", "transitionType", "transitionDuration"})
        watch(*mixer_, key, [this] { showTransition(); });
    for (std::int64_t number : {1, 2}) {
        Ref<MXAWTurntable> deck = model().turntable(number);
        watch(*deck, "song", [this, deck] { showSong(*deck); });
        watch(*deck, "playing", [this, deck] { showPlaying(*deck); });
        watch(*deck, "currentTime", [this, deck] { showCurrentTime(*deck); });
    }
}

void MXAWMixerInterfaceController::didDeactivate() {
    for (const Ref<Observation>& observation : observations_) observation->invalidate();
    observations_.clear();
}

std::string MXAWMixerInterfaceController::deckOutlet(const MXAWTurntable& deck, const char* suffix) const {
    return "turntable" + std::to_string(deck.turntableNumber()) + suffix;
}

void MXAWMixerInterfaceController::showSong(MXAWTurntable& deck) {
    const int index = deck.turntableNumber() == 2 ? 1 : 0;
    auto* transport = outlet<Button>(deckOutlet(deck, "TransportButton"));
    auto* button = outlet<Button>(deckOutlet(deck, "Button"));
    auto* group = outlet<ImageView>(deckOutlet(deck, "Group"));
    if (Ref<MXAWSong> song = deck.song()) {
        if (transport) transport->setBackgroundImage(image("turntable-play-active"), 0);
        if (placeholderTimer_[index]) placeholderTimer_[index]->invalidate();
        placeholderTimer_[index] = nullptr;
        animating_[index] = false;
        if (group) group->setImage(nullptr);
        Ref<Image> picture = decodeSongArtwork(song->artworkImageData());
        if (!picture && song->artworkImageData().isNilOrNull()) picture = image("default-artwork");
        if (button)
            button->setBackgroundImage(
                picture ? circularArtwork(*picture, kArtworkSide, kArtworkInset, false) : nullptr, 0);
        showPlaying(deck);
    } else {
        if (transport) transport->setBackgroundImage(image("turntable-play"), 0);
        if (button) button->setBackgroundImage(image("mixer-turntable-artwork-mixlo"), 0);
        startPlaceholder(index);
    }
    showCurrentTime(deck);
}

void MXAWMixerInterfaceController::startPlaceholder(int index) {
    if (animating_[index]) return;
    animating_[index] = true;
    placeholderFrame_[index] = 0;
    const std::string group = "turntable" + std::to_string(index + 1) + "Group";
    if (auto* view = outlet<ImageView>(group)) view->setImage(image(placeholderImageName(0)));
    placeholderTimer_[index] = Timer::scheduledTimer(kPlaceholderFrameInterval, true, [this, index, group](Timer&) {
        placeholderFrame_[index] = (placeholderFrame_[index] + 1) % kPlaceholderFrames;
        if (auto* view = outlet<ImageView>(group))
            view->setImage(image(placeholderImageName(placeholderFrame_[index])));
    });
}

void MXAWMixerInterfaceController::showPlaying(MXAWTurntable& deck) {
    if (!deck.song()) return;
    if (auto* transport = outlet<Button>(deckOutlet(deck, "TransportButton")))
        transport->setBackgroundImage(image(deck.playing() ? "turntable-pause-active" : "turntable-play-active"), 0);
    showCurrentTime(deck);
}

void MXAWMixerInterfaceController::showCurrentTime(MXAWTurntable& deck) {
    Ref<MXAWSong> song = deck.song();
    const std::int64_t frame =
        trackingFrame(double(deck.currentTime()), song ? double(song->duration()) : 0.0, bool(song));
    showSequenceFrame(outlet<ImageView>(deckOutlet(deck, "TransportGroup")), trackingImageName(frame, deck.playing()));
}

void MXAWMixerInterfaceController::showTransition() {
    if (auto* label = outlet<Label>("transitionTypeLabel"))
        label->setText(
            transitionTypeLabel(mixer_->transitionMode(), mixer_->transitionType(), mixer_->transitionDuration()));
    showCrossfader();
}

void MXAWMixerInterfaceController::showCrossfader() {
    if (auto* crossfader = outlet<ImageView>("crossfaderImage"))
        crossfader->setImage(image(crossfaderImageName(mixer_->transitionMode(), mixer_->crossfaderPosition())));
}

void MXAWMixerInterfaceController::showAutomix() {
    clearAllMenuItems();
    addMenuItem("automix", watchString(mixer_->automixActive() ? "Automix On" : "Automix Off"),
                [this] { toggleAutomix(); });
}

}  // namespace mixlo::watch
