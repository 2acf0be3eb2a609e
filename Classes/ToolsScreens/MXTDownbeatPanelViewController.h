// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"
#include "platform/runtime/Observation.h"
#include "platform/ui/Control.h"

namespace mixlo {

// A deck's downbeat panel in a popover: set the downbeat (tag 1), go back to
// the analysed one (2, enabled only while there is a manual one to drop),
// shift the beats, the waveform's detail mode (3, kept per deck in the state
// dictionary under "MXTWaveformMode-<deck>") and straight-tempo analysis (5,
// its row left out while "MXBeatAnalysisTempoStraight" is off). Its file
// binds the buttons, only while it shows. Main thread.
class MXTDownbeatPanelViewController : public MXTAbstractDeckToolViewController {
    MIXLO_OBJECT(MXTDownbeatPanelViewController)
public:
    // Made by class name, then given its deck.
    MXTDownbeatPanelViewController() : MXTDownbeatPanelViewController(0, 0) {}
    MXTDownbeatPanelViewController(int turntableNumber, int viewMode,
                                   std::optional<std::string> nibName = std::nullopt);
    ~MXTDownbeatPanelViewController() override;

    Size contentSizeForViewInPopover() { return view()->bounds().size; }
    void a_toggleWaveformDetailMode(Control& sender);
    void a_toggleStraightTempo(Control& sender);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::string waveformModeKey() const;
    void updateRestoreButton();
    void endObservations();

    std::vector<Ref<Observation>> observations_;
};

}  // namespace mixlo
