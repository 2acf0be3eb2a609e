// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"

namespace mixlo {

// The looping page's loop pad: an XY pad (tag 1) whose touch holds the
// deck's bounce loop, whose x chooses its length and whose y moves the
// deck's filter. Main thread.
class MXTLoopingPadToolViewController : public MXTAbstractDeckToolViewController {
    MIXLO_OBJECT(MXTLoopingPadToolViewController)
public:
    MXTLoopingPadToolViewController(int turntableNumber, int viewMode);
    ~MXTLoopingPadToolViewController() override;

    void viewDidLoad() override;
    void bindControls() override;
    void unbindControls() override;
};

}  // namespace mixlo
