// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Screens/MXAWGlanceController.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "watch/Extension/MXAWSong.h"
#include "watch/Messages/MXAWMessages.h"
#include "watch/Screens/CircularArtwork.h"

namespace mixlo::watch {

MIXLO_DEFINE_CLASS(MXAWGlanceController, MXAWInterfaceController) { builder.mainThreadOnly(); }

namespace {
// Deck 0 is the phone's active deck.
const std::string kActiveSongInfo = std::string(MXAWTurntableSongInfoMessageIdentifier) + "0";
}  // namespace

MXAWGlanceController::MXAWGlanceController() : MXAWInterfaceController("MXAWGlanceController") {}

MXAWGlanceController::~MXAWGlanceController() {
    for (const Ref<NotificationObserver>& observer : focusObservers_) observer->invalidate();
    teardownMessageChannel();
}

void MXAWGlanceController::followFocusOf(Window& window) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    focusObservers_.push_back(
        center.addObserver(kWindowDidBecomeActiveNotification, &window, [this](const Notification&) { activate(); }));
    focusObservers_.push_back(
        center.addObserver(kWindowDidResignActiveNotification, &window, [this](const Notification&) { deactivate(); }));
    if (window.isActive()) activate();
}

void MXAWGlanceController::willActivate() { setupMessageChannel(); }

void MXAWGlanceController::didDeactivate() { teardownMessageChannel(); }

void MXAWGlanceController::setupMessageChannel() {
    (void)view();
    messageChannel_ = model().messageChannel();
    if (!messageChannel_) return;
    messageChannel_->listenForMessage(kActiveSongInfo, [this](const Dictionary& info) { applySongInfo(info); });
    if (std::optional<Dictionary> stored = messageChannel_->readMessage(kActiveSongInfo)) applySongInfo(*stored);
    requestSongInfo();
}

void MXAWGlanceController::teardownMessageChannel() {
    if (!messageChannel_) return;
    messageChannel_->stopListeningForMessage(kActiveSongInfo);
    messageChannel_ = nullptr;
}

void MXAWGlanceController::requestSongInfo() {
    if (!messageChannel_) return;
    messageChannel_->sendRequest(Dictionary{
        {MXAWMessageIdentifierKey, MXAWTurntableActionMessageIdentifier},
        {MXAWMessageContentsKey, Dictionary{{"turntable", Value(std::int64_t(0))},
                                            {"action", Value(std::int64_t(MXAWTurntableActionSongInfoRequest))}}}});
}

void MXAWGlanceController::applySongInfo(const Dictionary& info) {
    const Value current = info.get(MXAWTurntableCurrentSongKey);
    if (current.kind() != Value::Kind::Dictionary) return;
    // Read as the deck mirrors read a song: unusable texts are none, oversized artwork is dropped.
    Ref<MXAWSong> song = MXAWSong::initWithDictionary(current.dictionaryValue());
    if (auto* name = outlet<Label>("nameLabel")) name->setText(song->name().stringValue());
    if (auto* artist = outlet<Label>("artistLabel")) artist->setText(song->artist().stringValue());
    Ref<Image> picture = decodeSongArtwork(song->artworkImageData());
    if (!picture && song->artworkImageData().isNilOrNull()) picture = image("default-artwork");
    if (auto* artwork = outlet<ImageView>("artworkImage"))
        artwork->setImage(picture ? circularArtwork(*picture, kArtworkSide, kArtworkInset, false) : nullptr);
}

}  // namespace mixlo::watch
