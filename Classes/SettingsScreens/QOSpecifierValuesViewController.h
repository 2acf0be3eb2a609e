// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/settings/SettingsValuesController.h"

namespace mixlo {

// The choices of a settings row, whose status-bar state follows the panel
// at the root of its navigation stack. Main thread only.
class QOSpecifierValuesViewController : public SettingsValuesController {
    MIXLO_OBJECT(QOSpecifierValuesViewController)
public:
    using SettingsValuesController::SettingsValuesController;
    QOSpecifierValuesViewController() = default;

    // The first controller of the navigation stack, or none when this is it.
    ViewController* childViewControllerForStatusBarHidden();
    // That controller updates its status-bar state for the new orientation first.
    void willRotateToInterfaceOrientation(int orientation, double duration) override;
};

}  // namespace mixlo
