// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/ScreenSupport/MXTToolsContainerViewController.h"

namespace mixlo {

// A deck's effects tool: a tool bar over three pages, the XY pad, the
// instant effects and the manual page, each made when first chosen. Main thread.
class MXTEffectsToolViewController : public MXTToolsContainerViewController {
    MIXLO_OBJECT(MXTEffectsToolViewController)
public:
    MXTEffectsToolViewController(int turntableNumber, int viewMode);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
};

}  // namespace mixlo
