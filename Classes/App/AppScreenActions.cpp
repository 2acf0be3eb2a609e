// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/AppScreenActions.h"

#include "Classes/App/MXTAppDelegate.h"
#include "Classes/DeckScreens/QOTMainViewController.h"

namespace mixlo {

void AppScreenActions::dismissPopoverAnimated(bool animated) { delegate_.dismissPopoverAnimated(animated); }

void AppScreenActions::toggleSampler() {
    if (QOTMainViewController* main = delegate_.mainViewController()) main->toggleSampler();
}

}  // namespace mixlo
