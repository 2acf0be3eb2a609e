// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaTransitionViewController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaTransitionViewController, ViewController) { builder.mainThreadOnly(); }

void PVMediaTransitionViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (viewDidAppearBlock_) viewDidAppearBlock_();
}

void PVMediaTransitionViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    if (viewDidDisappearBlock_) viewDidDisappearBlock_();
}

}  // namespace mixlo
