// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"

namespace mixlo {

// A deck's key panel in a popover: its buttons (pitch down, pitch reset,
// pitch up, key shift on and off) are bound by its file to the deck's
// actions, only while it shows. Main thread.
class MXTKeyPanelViewController : public MXTAbstractDeckToolViewController {
    MIXLO_OBJECT(MXTKeyPanelViewController)
public:
    // Made by class name, then given its deck.
    MXTKeyPanelViewController() : MXTKeyPanelViewController(0, 0) {}
    MXTKeyPanelViewController(int turntableNumber, int viewMode);

    Size contentSizeForViewInPopover() { return view()->bounds().size; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};

}  // namespace mixlo
