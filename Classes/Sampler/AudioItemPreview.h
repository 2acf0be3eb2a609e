// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"
#include "Classes/Sampler/Presets/QOLibraryItem.h"
#include "Classes/Sampler/RecordPlayerSource.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// What the edit screen of a recording or a user sample does with the sound,
// without the screen: it previews the item's file through the installed
// record player (the engine is up before any screen), which the main mixer sends to the headphone pair when
// pre-cueing is possible and to the main output otherwise. While open, a
// 0.5 s timer on the run loop's clock refreshes the position (0 to 1) and
// the elapsed and remaining seconds. The end of the file stops and rewinds
// it; closing and deleting stop the player and empty it. Main thread.
class AudioItemPreview {
public:
    explicit AudioItemPreview(QOLibraryItem& item);
    ~AudioItemPreview();
    AudioItemPreview(const AudioItemPreview&) = delete;
    AudioItemPreview& operator=(const AudioItemPreview&) = delete;

    // The screen appears: the player takes the file and the timer starts.
    void open();
    // The screen goes: the timer stops, the player stops and is emptied.
    void close();
    // Heard on the main output (no pre-cueing), the preview stops every deck first.
    void playPause();
    bool playing() const { return player_->playing(); }
    // 0 to 1 of the duration.
    void scrub(float position);
    // While the slider is held the timer leaves the position alone.
    void setDraggingSlider(bool dragging) { dragging_ = dragging; }
    // Empties the player, then deletes the item.
    bool deleteItem();

    // What the timer last showed.
    float position() const { return position_; }
    float elapsedSeconds() const { return elapsed_; }
    // Negative: the time left, as the screen shows it.
    float remainingSeconds() const { return remaining_; }
    void updateTimer();
    // Told after each refresh and when the end of the file stopped the preview.
    void setUpdateHandler(std::function<void()> handler) { updateHandler_ = std::move(handler); }

private:
    void stopTimer();
    void empty();

    QOLibraryItem& item_;
    RecordPlayerSource& source_;
    Ref<QOAudioFilePlayer> player_;
    Ref<NotificationObserver> finishedObserver_;
    Ref<Timer> updateTimer_;
    std::function<void()> updateHandler_;
    bool dragging_ = false;
    float position_ = 0.0f;
    float elapsed_ = 0.0f;
    float remaining_ = 0.0f;
};

}  // namespace mixlo
