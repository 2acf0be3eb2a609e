// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/RunLoop.h"
#include "watch/Extension/MXAWTurntable.h"
#include "watch/Screens/MXAWInterfaceController.h"
#include "watch/Screens/WatchNotifications.h"

namespace mixlo::watch {

// A deck's page: its song (name, artist, circular artwork, or the empty
// deck's dashes and placeholder), tempo, key, time and tracking ring, and its
// transport, loop, effect and filter buttons, each sending its deck action.
// While it is active and the deck plays, it asks for the deck's status every
// second. Main thread.
class MXAWTurntableInterfaceController : public MXAWInterfaceController {
    MIXLO_OBJECT(MXAWTurntableInterfaceController)
public:
    explicit MXAWTurntableInterfaceController(std::int64_t turntableNumber = 1);
    ~MXAWTurntableInterfaceController() override;

    std::int64_t turntableNumber() const { return turntableNumber_; }
    MXAWTurntable& turntable() const { return *turntable_; }
    bool animatingArtwork() const { return animatingArtwork_; }
    bool isSyncing() const { return durationSyncTimer_ && durationSyncTimer_->isValid(); }

    void togglePlayback();
    void showLibrary();
    void showQueue();

    void willActivate() override;
    void didDeactivate() override;
    void viewDidLoad() override;

private:
    void observe(const char* key, void (MXAWTurntableInterfaceController::*show)());
    void send(std::int64_t action) { turntable_->sendActionMessage(action); }
    void showSong();
    void showPlaying();
    void showCurrentTime();
    void showAutoLoop();
    void setBackground(const char* outlet, const std::string& imageName);
    void setText(const char* outlet, const std::string& text);
    void stopSyncTimer();
    void startPlaceholder();

    std::int64_t turntableNumber_;
    Ref<MXAWTurntable> turntable_;
    std::vector<Ref<Observation>> observations_;
    Ref<NotificationObserver> notificationObserver_;
    Ref<Timer> durationSyncTimer_;
    Ref<Timer> placeholderTimer_;
    int placeholderFrame_ = 0;
    bool animatingArtwork_ = false;
};

// The two decks' pages; each is the shared page of its deck while it lives.
class MXAWTurntable1InterfaceController final : public MXAWTurntableInterfaceController {
    MIXLO_OBJECT(MXAWTurntable1InterfaceController)
public:
    MXAWTurntable1InterfaceController();
    ~MXAWTurntable1InterfaceController() override;
    static MXAWTurntable1InterfaceController* sharedController();
};

class MXAWTurntable2InterfaceController final : public MXAWTurntableInterfaceController {
    MIXLO_OBJECT(MXAWTurntable2InterfaceController)
public:
    MXAWTurntable2InterfaceController();
    ~MXAWTurntable2InterfaceController() override;
    static MXAWTurntable2InterfaceController* sharedController();
};

}  // namespace mixlo::watch
