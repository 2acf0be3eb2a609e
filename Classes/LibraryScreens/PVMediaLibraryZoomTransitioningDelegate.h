// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/ViewControllerTransitioning.h"

namespace mixlo {

// The dismissal of the full-screen library: the library's snapshot of its
// old form (`animationView1`, made when its display mode began to change)
// is laid over the screen coming back, which returns at once, and the
// transition ends in the same frame; the library fades the snapshot out
// itself. The presentation keeps the standard animation. Main thread.
class PVMediaLibraryZoomTransitioningDelegate : public Object,
                                                public ViewControllerTransitioningDelegate,
                                                public ViewControllerAnimatedTransitioning {
    MIXLO_OBJECT(PVMediaLibraryZoomTransitioningDelegate)
public:
    PVMediaLibraryZoomTransitioningDelegate() = default;

    ViewControllerAnimatedTransitioning* animationControllerForDismissedController(ViewController&) override {
        return this;
    }
    double transitionDuration(const ViewControllerTransitionContext&) override { return 0; }
    void animateTransition(const ViewControllerTransitionContext& context) override;
};

}  // namespace mixlo
