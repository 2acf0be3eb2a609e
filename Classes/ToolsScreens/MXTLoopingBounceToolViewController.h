// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"

namespace mixlo {

// The looping page's bounce loop page: six buttons (tags 1–6) that hold a
// bounce loop of 2, 1, 1/2, 1/4, 1/8 and 1/16 beats while pressed; a finger
// slides from one to the next. Main thread.
class MXTLoopingBounceToolViewController : public MXTAbstractDeckToolViewController {
    MIXLO_OBJECT(MXTLoopingBounceToolViewController)
public:
    MXTLoopingBounceToolViewController(int turntableNumber, int viewMode);
    ~MXTLoopingBounceToolViewController() override;

    void viewDidLoad() override;
    void bindControls() override;
    void unbindControls() override;
};

}  // namespace mixlo
