// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/MXTMainViewController.h"

#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTMainViewController, QOTMainViewController) { builder.mainThreadOnly(); }

MXTDisplayLinkViewController* MXTMainViewController::landscapeViewController() {
    if (!landscapeViewController_) landscapeViewController_ = make<MXTLandscapeViewController>();
    return landscapeViewController_.get();
}

bool MXTMainViewController::shouldAutorotateToInterfaceOrientation(int orientation) {
    return orientation != InterfaceOrientationPortraitUpsideDown;
}

void MXTMainViewController::viewDidLoad() {
    QOSingletonController::shared().registerSharedInstance(Ref<Object>(this), staticClassInfo());
    QOTMainViewController::viewDidLoad();
}

}  // namespace mixlo
