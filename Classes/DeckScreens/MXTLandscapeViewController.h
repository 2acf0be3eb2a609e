// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/DeckScreens/MXTContentViewController.h"
#include "Classes/DeckScreens/MXTDisplayLinkViewController.h"
#include "Classes/Widgets/MXTGLMetering.h"

namespace mixlo {

// The deck screen held in landscape: its themed backdrop, the settings
// button and the two decks' stereo level meters, bound to the decks' levels
// while the screen appears and drawn from the display link, one deck every
// other frame. Main thread only.
class MXTLandscapeViewController : public MXTDisplayLinkViewController, public MXTContentViewController {
    MIXLO_OBJECT(MXTLandscapeViewController)
public:
    static constexpr std::int64_t kSettingsButtonTag = 303;

    MXTLandscapeViewController();
    ~MXTLandscapeViewController() override;

    MXTGLMetering* turntable1Meetering() const { return m_turntable1Meetering.get(); }
    void setTurntable1Meetering(Ref<MXTGLMetering> meter) { m_turntable1Meetering = std::move(meter); }
    MXTGLMetering* turntable2Meetering() const { return m_turntable2Meetering.get(); }
    void setTurntable2Meetering(Ref<MXTGLMetering> meter) { m_turntable2Meetering = std::move(meter); }
    int currentUpdateValue() const { return _currentUpdateValue; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void displayLinkCallback(DisplayLink* link) override;
    void displayLinkFlush() override;
    void themeWasApplied();

    // No turntables, waveforms or sampler on this screen yet.
    View* turntableView(int) override { return nullptr; }
    View* vinylAnimationContentView(int) override { return nullptr; }
    View* vinylAnimationTurntableView(int) override { return nullptr; }
    Rect libraryButtonRectForTurntableNr(int, View*) override { return {}; }
    void showWaveformView(bool, bool) override {}
    void showSampler(bool, bool) override {}
    bool prefersStatusBarHidden() const override { return true; }
    View* settingsButton() override { return view()->viewWithTag(kSettingsButtonTag); }
    // The settings panel in the application's popover, pointing up at the
    // sender with its bounds 8 points shorter at the top and bottom.
    void a_showSettingsPanel(Control& sender);
    bool isShowingWaveformView() const override { return false; }
    bool isShowingSampler() const override { return false; }

private:
    void forEachMeter(const std::function<void(MXTGLMetering&)>& call);
    void bindMeters();
    void unbindMeters();

    int _currentUpdateValue = 0;
    Ref<MXTGLMetering> m_turntable1Meetering, m_turntable2Meetering;
    Ref<NotificationObserver> themeObserver_;
};

}  // namespace mixlo
