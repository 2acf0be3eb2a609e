// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/DeckScreens/MXTAbstractDeckViewController.h"
#include "Classes/DeckScreens/MXTTurntableViewController.h"
#include "Classes/DeckScreens/MXTWaveformViewController.h"
#include "Classes/Widgets/MXTGLMetering.h"
#include "Classes/Widgets/MXWaveFormView.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

// One deck on the upright screen: its record player (the turntable
// controller in the portrait layout) or, by the waveform toggle (306), its
// large waveform, which slides the record player down to the placeholder
// (313); above them the deck's level meter and strip (zooming under the
// hand), the tools button (308), the settings button (303) and the record
// button (301). The waveform choice is the one the landscape screen keeps.
// The sampler button (305) slides the deck aside for the pad panel; the
// other-deck button is selected while the crossfader stands at the other
// deck's end. Each refresh draws the deck's controller and its GL views
// alternately. Main thread only.
class MXTPortraitDeckViewController : public MXTAbstractDeckViewController, public MXTDeckViewContainer {
    MIXLO_OBJECT(MXTPortraitDeckViewController)
public:
    static constexpr std::int64_t kKeyDisplayTag = 159, kRecordButtonTag = 301, kFadesWithToolsTag = 302,
                                  kSettingsButtonTag = 303, kSamplerButtonTag = 305, kWaveformToggleTag = 306,
                                  kToolsButtonTag = 308, kTopStripTag = 310, kTurntableContainerTag = 311,
                                  kWaveformContainerTag = 312, kPlaceholderTag = 313;
    static constexpr double kWaveformSlideDuration = 0.4, kSamplerSlideDuration = 0.4;

    MXTPortraitDeckViewController(int turntableNumber, MXTAbstractDeckContainerViewController* container);
    ~MXTPortraitDeckViewController() override;

    MXTGLMetering* turntableMeetering() const { return m_turntableMeetering.get(); }
    MXWaveFormView* turntableWaveForm() const { return m_turntableWaveForm.get(); }
    MXTTurntableViewController* turntableViewController() const { return m_turntableViewController.get(); }
    MXTWaveformViewController* waveformViewController() const { return m_waveformViewController.get(); }
    ViewController* samplerViewController() const { return m_samplerViewController.get(); }
    Control* selectOtherTurntableButton() const { return m_selectOtherTurntableButton.get(); }

    View* turntableView() override;
    View* settingsButton() override { return view()->viewWithTag(kSettingsButtonTag); }
    View* vinylAnimationContentView() override;
    View* vinylAnimationTurntableView() override;
    Control* libraryButton() override;
    std::vector<View*> viewsAnimatedBetweenDecks() override;
    bool isShowingWaveformView() const override;
    void showWaveformView(bool show, bool animated) override;
    bool isShowingSampler() const override;
    // The pad panel (made by class name) hangs under the top strip while
    // both containers slide one width outwards, over 0.4 s when animated;
    // "sampler.isShowing" follows.
    void showSampler(bool show, bool animated) override;
    // Lets go of the large waveform screen and the pad panel while they are
    // off screen; the record player stays. Runs on entering the background.
    void releaseCachedData();
    void showTools(bool show, bool animated);
    void deckTools(int turntableNumber, bool willAnimate, double withDuration) override;

    void a_toggleWaveformView(Control& sender);
    void a_toggleTools(Control& sender);
    void a_showSampler(Control& sender);
    void a_showRecordingPanel(Control& sender);
    void a_showSettingsPanel(Control& sender);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void displayLinkCallback(DisplayLink* link) override;
    void displayLinkFlush() override;
    void themeWasApplied();

private:
    ViewController* currentController() const;
    void forEachGLView(const std::function<void(GLSpriteView&)>& call);
    void crossfaderChanged(float value);
    bool currentToolsOpen() const;

    int _currentUpdateValue = 0;
    Ref<MXTTurntableViewController> m_turntableViewController;
    Ref<MXTWaveformViewController> m_waveformViewController;
    bool m_isShowingTurntables = false;
    bool m_isShowingWaveformView = false;
    Ref<ViewController> m_samplerViewController;
    bool m_isShowingSampler = false;
    bool m_isAnimatingTools = false;
    Ref<MXTGLMetering> m_turntableMeetering;
    Ref<MXWaveFormView> m_turntableWaveForm;
    Ref<Control> m_selectOtherTurntableButton;
    Ref<NotificationObserver> themeObserver_, backgroundObserver_;
    Ref<Observation> crossfaderObservation_;
};

}  // namespace mixlo
