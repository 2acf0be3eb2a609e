// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaLibraryZoomTransitioningDelegate.h"

#include "Classes/LibraryScreens/PVMediaLibraryViewController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaLibraryZoomTransitioningDelegate, Object) { builder.mainThreadOnly(); }

void PVMediaLibraryZoomTransitioningDelegate::animateTransition(const ViewControllerTransitionContext& context) {
    View& container = context.containerView();
    View* to = context.toViewController().view();
    to->setFrame(container.bounds());
    auto* library = dynamic_cast<PVMediaLibraryViewController*>(&context.fromViewController());
    if (Ref<View> snapshot = library ? library->animationView1() : nullptr) {
        snapshot->setFrame(to->bounds());
        to->addSubview(snapshot);
    }
    container.addSubview(Ref<View>(to));
    context.completeTransition(true);
}

}  // namespace mixlo
