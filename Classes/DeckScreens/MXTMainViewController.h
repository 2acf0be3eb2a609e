// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/DeckScreens/QOTMainViewController.h"

namespace mixlo {

// The application's deck screen: the root controller with the landscape
// screen as its content. Main thread only.
class MXTMainViewController : public QOTMainViewController {
    MIXLO_OBJECT(MXTMainViewController)
public:
    MXTMainViewController() = default;

    // Made on first use and kept.
    MXTDisplayLinkViewController* landscapeViewController() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    void viewDidLoad() override;
};

}  // namespace mixlo
