// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"

namespace mixlo {

// A deck's BPM panel in a popover, opened from the BPM readouts: half tempo
// (tag 1, its tempo in label 11), double tempo (2, label 12), close (3) and
// back to the analysed tempo (4), as the beat analysis offers them for the
// loaded song when the panel opens (DeckTempoChoices). The choices left sit
// side by side, 1 point apart, and the panel is as wide as they are. Its
// file binds the buttons, only while it shows. Main thread.
class MXTBPMPanelViewController : public MXTAbstractDeckToolViewController {
    MIXLO_OBJECT(MXTBPMPanelViewController)
public:
    // Made by class name, then given its deck.
    MXTBPMPanelViewController() : MXTBPMPanelViewController(0, 0) {}
    MXTBPMPanelViewController(int turntableNumber, int viewMode);

    Size contentSizeForViewInPopover() { return view()->bounds().size; }
    void a_close();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};

}  // namespace mixlo
