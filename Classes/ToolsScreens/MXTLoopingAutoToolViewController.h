// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"

namespace mixlo {

// The looping page's auto loop page: the loop on and off (tag 1), halve and
// double its length (2, 3), the length in beats (label 4, "4 BEATS"), and
// loop in and out by hand (5, 6), bound to the deck. A tap on the length
// opens the deck's loop-length list in the application's popover. Main thread.
class MXTLoopingAutoToolViewController : public MXTAbstractDeckToolViewController {
    MIXLO_OBJECT(MXTLoopingAutoToolViewController)
public:
    MXTLoopingAutoToolViewController(int turntableNumber, int viewMode);
    ~MXTLoopingAutoToolViewController() override;

    void viewDidLoad() override;
    void bindControls() override;
    void unbindControls() override;

    // The loop-length list for the deck, pointing at the length label.
    void showLoopDurationPanel();
};

}  // namespace mixlo
