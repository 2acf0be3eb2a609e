// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayerItem.h"

namespace mixlo {

// The preview player the library drives: one item at a time, an observable
// "state" (0 loading, 1 loaded, 2 playing, 3 stopped, 5 finished, 6
// unloaded) and a notification on every state setting. The application
// supplies the playing kind. Main thread.
class PVMediaAudioPlayer : public Object {
    MIXLO_OBJECT(PVMediaAudioPlayer)
public:
    enum State : std::int32_t { Loading = 0, Loaded = 1, Playing = 2, Stopped = 3, Finished = 5, Unloaded = 6 };

    std::int32_t state() const { return state_; }
    void setState(std::int32_t state);
    Ref<PVMediaAudioPlayerItem> currentItem() const { return currentItem_; }

    virtual void playItem(Ref<PVMediaAudioPlayerItem>) {}
    virtual void loadItem(Ref<PVMediaAudioPlayerItem>) {}
    virtual void unloadCurrentItem() {}
    virtual void stop() {}
    virtual bool resume() { return true; }
    virtual double duration() const { return 0.0; }
    virtual double currentTime() const { return 0.0; }
    virtual void setTime(double) {}
    // Moves by `seconds`, stopping 0.1 s before the end; nothing without a duration.
    void scanForward(double seconds);
    void scanBackward(double seconds);

    static Ref<PVMediaAudioPlayer> sharedPlayer();
    static void setSharedPlayer(Ref<PVMediaAudioPlayer> player);

protected:
    void setCurrentItem(Ref<PVMediaAudioPlayerItem> item) {
        setAndNotify(currentItem_, std::move(item), "currentItem");
    }

private:
    std::int32_t state_ = Stopped;
    Ref<PVMediaAudioPlayerItem> currentItem_;
};

}  // namespace mixlo
