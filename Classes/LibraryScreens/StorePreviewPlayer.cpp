// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/StorePreviewPlayer.h"

#include <unistd.h>

#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "External/MediaLibrary/MediaLibrary/Store/StorePreviewDownload.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(StorePreviewPlayer, Object) { builder.property("status", &StorePreviewPlayer::status); }

StorePreviewPlayer::StorePreviewPlayer(std::string url, std::string caFile, std::string folder)
    : url_(std::move(url)), caFile_(std::move(caFile)), folder_(std::move(folder)) {}

StorePreviewPlayer::~StorePreviewPlayer() { close(); }

void StorePreviewPlayer::start(int pixelWidth, int pixelHeight) {
    WeakRef<StorePreviewPlayer> weak(this);
    StorePreviewDownload::fetch(url_, caFile_, folder_,
                                [weak, pixelWidth, pixelHeight](std::string path, Ref<Error> error) {
                                    Ref<StorePreviewPlayer> self = weak.lock();
                                    if (!self) {
                                        if (!path.empty()) ::unlink(path.c_str());
                                        return;
                                    }
                                    self->didFetch(std::move(path), std::move(error), pixelWidth, pixelHeight);
                                });
}

void StorePreviewPlayer::didFetch(std::string path, Ref<Error> error, int pixelWidth, int pixelHeight) {
    if (closed_) {
        if (!path.empty()) ::unlink(path.c_str());
        return;
    }
    path_ = std::move(path);
    if (!error) {
        // The decode thread's clock is read on this thread only, through currentFrame.
        frames_ = VideoFramePlayer::open(
            path_, pixelWidth, pixelHeight, [this] { return currentTime(); }, &error);
    }
    if (error) {
        error_ = error;
        log("Warning: store: preview not shown: %s", error->localizedDescription());
        setStatus(Failed);
        return;
    }
    item_ = make<StorePreviewAudioPlayerItem>(path_, frames_->duration());
    item_->setPlayWhenLoaded(true);
    item_->setSource(this);
    if (Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer()) player->playItem(item_);
    setStatus(ReadyToPlay);
}

bool StorePreviewPlayer::ownsSound() const {
    Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer();
    return item_ && player && player->currentItem() == item_;
}

double StorePreviewPlayer::currentTime() const {
    return ownsSound() ? PVMediaAudioPlayer::sharedPlayer()->currentTime() : 0.0;
}

double StorePreviewPlayer::duration() const { return frames_ ? frames_->duration() : 0.0; }

bool StorePreviewPlayer::isPlaying() const {
    return ownsSound() && PVMediaAudioPlayer::sharedPlayer()->state() == PVMediaAudioPlayer::Playing;
}

void StorePreviewPlayer::play() {
    if (!item_) return;
    Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer();
    if (!player) return;
    if (player->currentItem() != item_)
        player->playItem(item_);
    else
        player->resume();
}

void StorePreviewPlayer::pause() {
    if (ownsSound()) PVMediaAudioPlayer::sharedPlayer()->stop();
}

void StorePreviewPlayer::seekToTime(double seconds, const std::function<void()>& completion) {
    if (ownsSound()) PVMediaAudioPlayer::sharedPlayer()->setTime(seconds);
    if (frames_) frames_->seek(seconds);
    // The shared player moves at once: nothing to wait for.
    if (completion) completion();
}

Ref<Image> StorePreviewPlayer::currentFrame() { return frames_ ? frames_->currentFrame() : nullptr; }

void StorePreviewPlayer::close() {
    if (closed_) return;
    closed_ = true;
    if (ownsSound()) PVMediaAudioPlayer::sharedPlayer()->unloadCurrentItem();
    if (frames_) frames_->stop();
    frames_ = nullptr;
    if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace mixlo
