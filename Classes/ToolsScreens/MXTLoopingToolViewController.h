// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/ScreenSupport/MXTToolsContainerViewController.h"

namespace mixlo {

// The tools sheet's looping page: a tools container of its own over the auto
// loop, bounce loop and loop pad pages, in that order; a second tap on the
// sheet's looping tab moves it on to the next. Its tool bar takes the layout's
// height. Main thread.
class MXTLoopingToolViewController : public MXTToolsContainerViewController {
    MIXLO_OBJECT(MXTLoopingToolViewController)
public:
    MXTLoopingToolViewController(int turntableNumber, int viewMode);

    void viewDidLoad() override;
};

}  // namespace mixlo
