// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"
#include "Classes/Widgets/MXTGLMetering.h"
#include "Classes/Widgets/MXWaveFormView.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

// One deck's large waveform screen: the detail with slice mode filling it,
// the switch between the scrolling detail and one bar (tag 511), the deck's
// meter, tempo and gain sliders (503, 504), key lock (502, gone where the
// device has none), the library button (509, glowing until the media
// library was shown once), the buttons of the downbeat panel and of the
// slip panel (the same panel with every control) and the tools sheet
// (505), which flips in over the waveform. The mode lives in the application
// state under "MXTWaveformMode-<deck>", where both decks' screens observe
// it; whether the tools show, under "MXTToolsOpenwaveform-<deck>". Main
// thread only.
class MXTWaveformViewController : public MXTAbstractDeckToolViewController {
    MIXLO_OBJECT(MXTWaveformViewController)
public:
    static constexpr std::int64_t kBackgroundTag = 500, kKeyLockButtonTag = 502, kTempoSliderTag = 503,
                                  kGainSliderTag = 504, kToolsButtonTag = 505, kDeckMenuButtonTag = 508,
                                  kLibraryButtonTag = 509, kWaveformModeTag = 511;
    static constexpr const char* kToolsSheetClassName = "MXTToolsSheetViewController";
    static constexpr const char* kDownbeatPanelClassName = "MXTDownbeatPanelViewController";
    // The downbeat panel with every control, the slip switches among them.
    static constexpr const char* kSlipModePanelNibName = "MXTDownbeatPanelViewController-All";

    MXTWaveformViewController(int turntableNumber, int viewMode);
    ~MXTWaveformViewController() override;

    static std::string waveformModeKey(int turntableNumber);
    static std::string toolsOpenKey(int turntableNumber) {
        return "MXTToolsOpenwaveform-" + std::to_string(turntableNumber);
    }

    MXWaveFormView* waveformView() const { return m_waveformView.get(); }
    MXTGLMetering* turntableMeetering() const { return m_turntableMeetering.get(); }
    Control* libraryButton();
    bool isShowingTools() const { return m_isShowingTools; }
    // Flips the tools sheet in or out (0.5 s when animated) and remembers it;
    // asking for the state it is in does nothing.
    void showTools(bool show, bool animated);
    Rect libraryButtonRectForTurntableNr(int turntableNr, View* inView);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void willUpdateDisplayLink();
    void displayLinkCallback(DisplayLink* link) override;
    void displayLinkFlush() override;
    void themeWasApplied();
    // Slice mode when the sender is not selected, the scrolling detail when it is.
    void a_toggleWaveformDetailMode(Control& sender);
    void a_toggleTools(Control& sender);
    void a_showDownbeatPanel(Control& sender);
    void a_showSlipModePanel(Control& sender);
    void a_chooseTrack(Control& sender);

private:
    void waveformModeChanged(int deck, const Value& mode);
    void libraryShownChanged(const Value& shown);
    void presentDeckPanel(Control& sender, std::optional<std::string> nibName);

    Ref<MXWaveFormView> m_waveformView;
    Ref<MXTGLMetering> m_turntableMeetering;
    Ref<View> m_transitionView;
    Ref<MXTAbstractDeckToolViewController> m_toolsSheetViewController;
    bool m_isShowingTools = false;
    Ref<Observation> modeObservations_[2];
    Ref<Observation> libraryShownObservation_;
    Ref<NotificationObserver> themeObserver_;
};

}  // namespace mixlo
