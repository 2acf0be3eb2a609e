// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

// The tools sheet's tempo page: the upright tempo slider (tag 1, the deck's
// speed inverted) with its pickup indicator (8) and reset marker (2), the
// sync button (3), the pitch bends (4, 5, enabled with a song), the
// beat-grid analysis progress (6), the BPM (7) and tempo (10) readouts, the
// key lock button (9, absent on one core) and the key display (11, hidden
// while key detection is off). Main thread.
class MXTBPMToolViewController : public MXTAbstractDeckToolViewController {
    MIXLO_OBJECT(MXTBPMToolViewController)
public:
    MXTBPMToolViewController(int turntableNumber, int viewMode);
    ~MXTBPMToolViewController() override;

    void viewDidLoad() override;
    void bindControls() override;
    void unbindControls() override;

private:
    Ref<Observation> keyDetectorObservation_;
};

}  // namespace mixlo
