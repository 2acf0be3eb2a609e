// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"

namespace mixlo {

// The tools sheet's EQ page: upright low, mid, high and gain sliders made
// here and centred on the file's track art (tags 11–14; the sliders take
// tags 1–4 and return to the middle on a double tap), the filter slider
// (tag 20) and the low-pass and high-pass bounce buttons (22, 23), each bound
// to the deck's action. It keeps no state. Main thread.
class MXTEQToolViewController : public MXTAbstractDeckToolViewController {
    MIXLO_OBJECT(MXTEQToolViewController)
public:
    MXTEQToolViewController(int turntableNumber, int viewMode);
    ~MXTEQToolViewController() override;

    void viewDidLoad() override;
    void bindControls() override;
    void unbindControls() override;
};

}  // namespace mixlo
