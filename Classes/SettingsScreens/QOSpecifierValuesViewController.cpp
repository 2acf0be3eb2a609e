// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/SettingsScreens/QOSpecifierValuesViewController.h"

#include "Classes/App/Support/QOExtensions.h"
#include "platform/ui/NavigationController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOSpecifierValuesViewController, SettingsValuesController) { builder.mainThreadOnly(); }

ViewController* QOSpecifierValuesViewController::childViewControllerForStatusBarHidden() {
    NavigationController* navigation = navigationController();
    if (!navigation || navigation->viewControllers().empty()) return nullptr;
    ViewController* first = navigation->viewControllers().front().get();
    return first == this ? nullptr : first;
}

void QOSpecifierValuesViewController::willRotateToInterfaceOrientation(int orientation, double duration) {
    if (ViewController* root = childViewControllerForStatusBarHidden()) updateStatusBarHiddenState(*root, orientation);
    SettingsValuesController::willRotateToInterfaceOrientation(orientation, duration);
}

}  // namespace mixlo
