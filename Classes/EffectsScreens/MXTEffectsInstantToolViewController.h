// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"

namespace mixlo {

// The effects tool's instant page: six buttons (tags 1–6), each holding a
// ready-made effect on the deck while pressed; a finger sliding across them
// plays the one it is on. Main thread.
class MXTEffectsInstantToolViewController : public MXTAbstractDeckToolViewController {
    MIXLO_OBJECT(MXTEffectsInstantToolViewController)
public:
    MXTEffectsInstantToolViewController(int turntableNumber, int viewMode);
    ~MXTEffectsInstantToolViewController() override;

    void viewDidLoad() override;
    void bindControls() override;
    void unbindControls() override;
};

}  // namespace mixlo
