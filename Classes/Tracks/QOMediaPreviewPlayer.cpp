// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/QOMediaPreviewPlayer.h"

#include "Classes/Audio/QOAudioController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMediaPreviewPlayer, PVMediaAudioPlayer) {}

QOAudioFilePlayer* QOMediaPreviewPlayer::audioPlayer() {
    if (player_) return player_.get();
    QOAudioController* controller = controller_ ? controller_ : QOAudioController::sharedInstance();
    if (!controller) return nullptr;
    player_ = controller->recPlayer();
    if (!player_) return nullptr;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    loading_ = center.addObserver(kMXPlayerDidFinishLoading, player_.get(),
                                  [this](const Notification& n) { handlePlayerDidFinishLoading(n); });
    playback_ = center.addObserver(kMXPlayerDidFinishPlayback, player_.get(),
                                   [this](const Notification& n) { handlePlayerDidFinishPlayback(n); });
    return player_.get();
}

void QOMediaPreviewPlayer::playItem(Ref<PVMediaAudioPlayerItem> item) {
    if (!item) return;
    std::optional<Url> url = item->audioFileURL();
    if (!url) return;
    QOAudioFilePlayer* player = audioPlayer();
    if (!player) return;
    setCurrentItem(item);
    setState(Loading);
    player->setURL(Value(*url), static_cast<float>(item->duration()), nullptr);
}

void QOMediaPreviewPlayer::loadItem(Ref<PVMediaAudioPlayerItem> item) { playItem(std::move(item)); }

void QOMediaPreviewPlayer::unloadCurrentItem() {
    QOAudioFilePlayer* player = audioPlayer();
    if (!player || !player->fileLoaded()) return;
    setState(Unloaded);
    player->setPlaying(false);
    player->setURL(Value());
    setCurrentItem(nullptr);
}

void QOMediaPreviewPlayer::stop() {
    QOAudioFilePlayer* player = audioPlayer();
    if (!player || !player->fileLoaded()) return;
    player->setPlaying(false);
    setState(Stopped);
}

bool QOMediaPreviewPlayer::resume() {
    QOAudioFilePlayer* player = audioPlayer();
    if (!player || !player->fileLoaded()) return false;
    player->setPlaying(true);
    setState(Playing);
    return true;
}

double QOMediaPreviewPlayer::duration() const { return player_ ? player_->durationInSeconds() : 0.0; }

double QOMediaPreviewPlayer::currentTime() const { return player_ ? player_->currentTimeInSeconds() : 0.0; }

void QOMediaPreviewPlayer::setTime(double seconds) {
    QOAudioFilePlayer* player = audioPlayer();
    if (!player) return;
    // Scanning back near the start asks for a time before it: start from 0.
    player->setStartFrameInSeconds(static_cast<float>(seconds < 0.0 ? 0.0 : seconds));
}

void QOMediaPreviewPlayer::handlePlayerDidFinishLoading(const Notification& notification) {
    if (notification.object != player_.get()) return;
    if (!player_->fileLoaded()) {
        setState(Stopped);
        return;
    }
    Ref<PVMediaAudioPlayerItem> item = currentItem();
    if (item && item->playWhenLoaded()) {
        player_->setPlaying(true);
        setState(Playing);
    } else {
        setState(Loaded);
    }
}

void QOMediaPreviewPlayer::handlePlayerDidFinishPlayback(const Notification& notification) {
    if (notification.object != player_.get()) return;
    player_->setPlaying(false);
    player_->setStartFrameInSeconds(0.0f);
    setState(Finished);
}

}  // namespace mixlo
