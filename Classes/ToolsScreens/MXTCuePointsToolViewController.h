// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"

namespace mixlo {

// The tools sheet's cue points page: its controls and what they are bound to
// come only from its interface file (key paths under "turntable.", made the
// deck's); the page adds none. Its title strip ("titleView") lines up with
// the sheet's tool bar. Main thread.
class MXTCuePointsToolViewController : public MXTAbstractDeckToolViewController {
    MIXLO_OBJECT(MXTCuePointsToolViewController)
public:
    MXTCuePointsToolViewController(int turntableNumber, int viewMode,
                                   std::optional<std::string> nibName = std::nullopt);
    ~MXTCuePointsToolViewController() override;

    View* titleView() const { return titleView_.get(); }

    void viewDidLoad() override;
    void bindControls() override;
    void unbindControls() override;

private:
    Ref<View> titleView_;
};

}  // namespace mixlo
