// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/DeckScreens/QOTMainViewController.h"

namespace mixlo {

// The application's deck screen: the root controller with the landscape
// screen as its content, and the portrait screen while the window is
// taller than wide. A turn cross-fades from one to the other (the portrait
// screen showing the active deck, unless the user switched that off); the
// one shown is the only child in the tree once the fade ends. Main thread
// only. Its view scales the whole deck screen to the window (DeckScreenRootView).
class MXTMainViewController : public QOTMainViewController {
    MIXLO_OBJECT(MXTMainViewController)
public:
    MXTMainViewController() = default;

    // Made on first use and kept.
    MXTDisplayLinkViewController* landscapeViewController() override;
    MXTDisplayLinkViewController* portraitViewController() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    View* vinylAnimationTurntableView(int turntableNr) override;
    void loadView() override;
    void viewDidLoad() override;

private:
    int runningFades_ = 0;
};

}  // namespace mixlo
