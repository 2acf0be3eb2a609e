// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

class QOAudioController;

// The library's preview player: plays one item through the engine's record
// player (heard on the cue pair when pre-cueing is possible, else on the
// main pair). Loading sets 0; the player's loading notice gives 2 (play when
// loaded), 1 or 3 (failed); the end rewinds to 0 s and sets 5; unloading
// sets 6. Main thread.
class QOMediaPreviewPlayer : public PVMediaAudioPlayer {
    MIXLO_OBJECT(QOMediaPreviewPlayer)
public:
    QOMediaPreviewPlayer() = default;
    // Plays through `controller`'s record player instead of the shared controller's.
    explicit QOMediaPreviewPlayer(QOAudioController* controller) : controller_(controller) {}

    // The engine's record player, bound on first use.
    QOAudioFilePlayer* audioPlayer();

    void playItem(Ref<PVMediaAudioPlayerItem> item) override;
    void loadItem(Ref<PVMediaAudioPlayerItem> item) override;
    void unloadCurrentItem() override;
    void stop() override;
    bool resume() override;
    double duration() const override;
    double currentTime() const override;
    // Times below 0 start from the beginning.
    void setTime(double seconds) override;

private:
    void handlePlayerDidFinishLoading(const Notification& notification);
    void handlePlayerDidFinishPlayback(const Notification& notification);

    QOAudioController* controller_ = nullptr;  // not owned; outlives the player
    Ref<QOAudioFilePlayer> player_;
    Ref<NotificationObserver> loading_, playback_;
};

}  // namespace mixlo
