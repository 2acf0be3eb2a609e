// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/NotificationCenter.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowNotifications.h"
#include "watch/Screens/MXAWInterfaceController.h"

namespace mixlo::watch {

// The glance: the song on the phone's active deck (its name, artist and
// circular artwork, or "default-artwork"). While active it listens for the
// active deck's song info and asks for it afresh; a message without a song
// (the active deck emptied) leaves the last song shown. Main thread.
class MXAWGlanceController final : public MXAWInterfaceController {
    MIXLO_OBJECT(MXAWGlanceController)
public:
    static constexpr double kArtworkSide = 200, kArtworkInset = 8;

    MXAWGlanceController();
    ~MXAWGlanceController() override;

    // Asks the phone for the active deck's song info (again after a reconnection).
    void requestSongInfo();
    // Active while `window` has the desktop's focus, inactive while it has
    // not: a glance is only looked at while it is in front.
    void followFocusOf(Window& window);

    void willActivate() override;
    void didDeactivate() override;

private:
    void setupMessageChannel();
    void teardownMessageChannel();
    void applySongInfo(const Dictionary& info);

    MXAWMessageChannel* messageChannel_ = nullptr;
    std::vector<Ref<NotificationObserver>> focusObservers_;
};

}  // namespace mixlo::watch
