// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/ScreenSupport/MXTToolsContainerViewController.h"

namespace mixlo {

// A deck's tools sheet: the tools container that flips in over the record
// player. Its tools and interface file follow the layout and the device
// (DeckToolsRules). Main thread.
class MXTToolsSheetViewController : public MXTToolsContainerViewController {
    MIXLO_OBJECT(MXTToolsSheetViewController)
public:
    MXTToolsSheetViewController(int turntableNumber, int viewMode);

    void viewDidLoad() override;
};

}  // namespace mixlo
