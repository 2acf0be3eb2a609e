// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"

namespace mixlo {

class FX;
class Control;

// The effects tool's XY pad page: a finger on the pad (tag 4) switches the
// deck's effect slot on at full wet, sets its parameter with the horizontal
// position and the deck's filter with the vertical one; the slot's name
// (tag 1) with previous and next buttons (2, 3) above it. Main thread.
class MXTEffectsPadToolViewController : public MXTAbstractDeckToolViewController {
    MIXLO_OBJECT(MXTEffectsPadToolViewController)
public:
    MXTEffectsPadToolViewController(int turntableNumber, int viewMode);
    ~MXTEffectsPadToolViewController() override;

    // The slot the pad plays: "fx1", or "fx2" in the portrait layout with
    // the controller bar on a machine with more than one core.
    std::string fxName() const;
    Ref<FX> fx() const;

    // Opens the slot's effect chooser; it points down in the waveform
    // layouts and the controller-bar one, up elsewhere.
    void a_showEffectsPanel(Control& sender);

    void viewDidLoad() override;
    void bindControls() override;
    void unbindControls() override;
};

}  // namespace mixlo
