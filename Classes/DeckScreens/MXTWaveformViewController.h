// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"
#include "Classes/Widgets/MXTGLMetering.h"
#include "Classes/Widgets/MXWaveFormView.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

// One deck's large waveform screen: the detail with slice mode filling it,
// the switch between the scrolling detail and one bar (tag 511), and the
// deck's meter. The mode lives in the application state under
// "MXTWaveformMode-<deck>", where both decks' screens observe it. Main
// thread only.
class MXTWaveformViewController : public MXTAbstractDeckToolViewController {
    MIXLO_OBJECT(MXTWaveformViewController)
public:
    static constexpr std::int64_t kBackgroundTag = 500, kWaveformModeTag = 511;

    MXTWaveformViewController(int turntableNumber, int viewMode);
    ~MXTWaveformViewController() override;

    static std::string waveformModeKey(int turntableNumber);

    MXWaveFormView* waveformView() const { return m_waveformView.get(); }
    MXTGLMetering* turntableMeetering() const { return m_turntableMeetering.get(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void willUpdateDisplayLink();
    void displayLinkCallback(DisplayLink* link) override;
    void displayLinkFlush() override;
    void themeWasApplied();
    // Slice mode when the sender is not selected, the scrolling detail when it is.
    void a_toggleWaveformDetailMode(Control& sender);

private:
    void waveformModeChanged(int deck, const Value& mode);

    Ref<MXWaveFormView> m_waveformView;
    Ref<MXTGLMetering> m_turntableMeetering;
    Ref<View> m_transitionView;
    Ref<Observation> modeObservations_[2];
    Ref<NotificationObserver> themeObserver_;
};

}  // namespace mixlo
