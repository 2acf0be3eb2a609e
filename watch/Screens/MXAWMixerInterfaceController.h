// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/RunLoop.h"
#include "watch/Extension/MXAWMixer.h"
#include "watch/Extension/MXAWTurntable.h"
#include "watch/Screens/MXAWInterfaceController.h"

namespace mixlo::watch {

// The mixer's page: both decks as circular artwork buttons with their play
// button and tracking ring, the crossfader's buttons and step image, the
// transition label (a tap opens the transitions screen), the volume, sync
// and, in its menu, automix. Main thread.
class MXAWMixerInterfaceController final : public MXAWInterfaceController {
    MIXLO_OBJECT(MXAWMixerInterfaceController)
public:
    static constexpr double kVolumeStep = 0.1;

    MXAWMixerInterfaceController();
    ~MXAWMixerInterfaceController() override;

    MXAWMixer& mixer() const { return *mixer_; }
    bool animatingTurntable(std::int64_t number) const { return animating_[number == 2 ? 1 : 0]; }

    void changeVolume(float value);
    void crossfade(int button);  // 0 left, 1 middle, 2 right
    void toggleAutomix();

    void willActivate() override;
    void didDeactivate() override;
    void viewDidLoad() override;

private:
    void watch(Object& object, const char* key, std::function<void()> show);
    void showSong(MXAWTurntable& deck);
    void showPlaying(MXAWTurntable& deck);
    void showCurrentTime(MXAWTurntable& deck);
    void showTransition();
    void showCrossfader();
    void showAutomix();
    void startPlaceholder(int index);
    std::string deckOutlet(const MXAWTurntable& deck, const char* suffix) const;

    Ref<MXAWMixer> mixer_;
    std::vector<Ref<Observation>> observations_;
    Ref<NotificationObserver> notificationObserver_;
    bool animating_[2] = {false, false};
    Ref<Timer> placeholderTimer_[2];
    int placeholderFrame_[2] = {0, 0};
};

}  // namespace mixlo::watch
