// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/DeckScreens/MXTContentViewController.h"
#include "Classes/DeckScreens/MXTDisplayLinkViewController.h"
#include "Classes/DeckScreens/MXTTurntableViewController.h"
#include "Classes/DeckScreens/MXTWaveformViewController.h"
#include "Classes/Midi/Bar/MidiBarInterfaces.h"
#include "Classes/Widgets/MXTGLMetering.h"
#include "Classes/Widgets/MXWaveFormView.h"

namespace mixlo {

// The deck screen held in landscape: its themed backdrop, the settings
// button, both decks' record players side by side (the turntable
// controllers in the deck container), their tempo labels and key displays,
// the crossfader, the two decks' stereo level meters, bound to the
// decks' levels while the screen appears, and each deck's waveform strip. Each refresh draws one deck
// (both on the first after appearing), alternating. Main thread only.
class MXTLandscapeViewController : public MXTDisplayLinkViewController,
                                   public MXTContentViewController,
                                   public MidiBarHost {
    MIXLO_OBJECT(MXTLandscapeViewController)
public:
    static constexpr std::int64_t kRecordButtonTag = 301, kSamplerButtonTag = 308, kSettingsButtonTag = 303,
                                  kCrossfaderTag = 300, kTurntableContainerTag = 311;
    static constexpr std::int64_t kWaveformToggleTag = 305, kTopStripTag = 310, kWaveformContainerTag = 312,
                                  kPlaceholderTag = 313;
    static constexpr double kWaveformSlideDuration = 0.4;
    static constexpr std::int64_t kTempoLabelTags[2] = {154, 254}, kKeyOffViewTags[2] = {158, 258},
                                  kKeyDisplayTags[2] = {159, 259};
    static constexpr double kTempoLabelYWithKey = 24;

    MXTLandscapeViewController();
    ~MXTLandscapeViewController() override;

    MXTGLMetering* turntable1Meetering() const { return m_turntable1Meetering.get(); }
    void setTurntable1Meetering(Ref<MXTGLMetering> meter) { m_turntable1Meetering = std::move(meter); }
    MXTGLMetering* turntable2Meetering() const { return m_turntable2Meetering.get(); }
    void setTurntable2Meetering(Ref<MXTGLMetering> meter) { m_turntable2Meetering = std::move(meter); }
    MXWaveFormView* turntable1WaveForm() const { return m_turntable1WaveForm.get(); }
    MXWaveFormView* turntable2WaveForm() const { return m_turntable2WaveForm.get(); }
    int currentUpdateValue() const { return _currentUpdateValue; }
    // Deck 1 or 2's record-player controller (null for other numbers).
    MXTTurntableViewController* turntableViewController(int turntableNr) const;
    // Deck 1 or 2's large waveform screen, once made (null for other numbers).
    MXTWaveformViewController* waveformViewController(int turntableNr) const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void displayLinkCallback(DisplayLink* link) override;
    void displayLinkFlush() override;
    void themeWasApplied();

    View* turntableView(int turntableNr) override;
    View* vinylAnimationContentView(int turntableNr) override;
    // Null while that deck's record player is away or its tools show.
    View* vinylAnimationTurntableView(int turntableNr) override;
    Rect libraryButtonRectForTurntableNr(int turntableNr, View* inView) override;
    // Slides the record players down out of the way to show both decks'
    // large waveforms (or back up); the choice is kept in the application state.
    void showWaveformView(bool show, bool animated) override;
    void a_toggleWaveformView(Control& sender);
    // The sampler's pad panel (made by class name) slides in as both decks
    // slide out sideways, over 0.4 s when animated; "sampler.isShowing" follows.
    void showSampler(bool show, bool animated) override;
    // YES when it has just put the pad panel's view into the screen.
    bool addSamplerView();
    void a_showSampler(Control& sender);
    bool prefersStatusBarHidden() const override { return true; }
    View* settingsButton() override { return view()->viewWithTag(kSettingsButtonTag); }
    // The settings panel in the application's popover, pointing up at the
    // sender with its bounds 8 points shorter at the top and bottom.
    void a_showSettingsPanel(Control& sender);
    // The info panel the same way.
    void a_showInfoPanel(Control& sender);
    // The recording panel in the application's popover, pointing up at the record button.
    void a_showRecordingPanel(Control& sender);
    void a_showAutomixPanel(Control& sender);
    void a_showSpotifyPanel(Control& sender);
    bool isShowingWaveformView() const override;
    // As the sampler button shows: from the start of an opening to the start of a closing.
    bool isShowingSampler() const override { return samplerShown_; }
    // Lets go of the large waveform screens and the pad panel while they are
    // off screen (made again when next shown); the record players stay.
    // Runs when the application goes into the background.
    void releaseCachedData();
    // The bottom bar (a controller's): its view takes the bottom slot's frame
    // (tag 313), stretching with the screen's width, in front of the
    // crossfader, which hides with the slot while a bar is in. Null takes the
    // bar away and shows them again. The bar is told of its appearance with
    // the screen's.
    void setBottomBarViewController(ViewController* bar) override;
    ViewController* bottomBarViewController() const { return bottomBar_.get(); }

private:
    void forEachMeter(const std::function<void(MXTGLMetering&)>& call);
    // The strips and meters: strip 1, strip 2, meter 1, meter 2.
    void forEachGLView(const std::function<void(GLSpriteView&)>& call);
    void forEachStrip(const std::function<void(MXWaveFormView&)>& call);
    void configureWaveformStrips();
    void forEachShownDeck(const std::function<void(ViewController&)>& call);
    void bindMeters();
    void unbindMeters();
    void addTurntableControllers();
    void configureDeckLabels();
    void keyDetectorEnabledChanged(bool enabled);
    // Deck 1 for any number but 2.
    MXTTurntableViewController& deckController(int turntableNr) const;

    int _currentUpdateValue = 0;
    Ref<MXTGLMetering> m_turntable1Meetering, m_turntable2Meetering;
    Ref<MXWaveFormView> m_turntable1WaveForm, m_turntable2WaveForm;
    Ref<NotificationObserver> themeObserver_, backgroundObserver_;
    Ref<MXTTurntableViewController> m_turntableViewController[2];
    bool m_isShowingTurntables[2] = {false, false};
    Ref<ViewController> m_samplerViewController;
    bool m_isShowingSampler[2] = {false, false};
    bool samplerShown_ = false;
    Ref<MXTWaveformViewController> m_waveformViewController[2];
    bool m_isShowingWaveformView[2] = {false, false};
    Ref<Observation> keyDetectorObservation_;
    Ref<ViewController> bottomBar_;
};

}  // namespace mixlo
