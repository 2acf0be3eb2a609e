// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/MXTMainViewController.h"

#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/DeckScreens/DeckScreenScale.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/DeckScreens/MXTPortraitViewController.h"
#include "Classes/DeckScreens/ViewHelpers.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTMainViewController, QOTMainViewController) { builder.mainThreadOnly(); }

MXTDisplayLinkViewController* MXTMainViewController::landscapeViewController() {
    if (!landscapeViewController_) landscapeViewController_ = make<MXTLandscapeViewController>();
    return landscapeViewController_.get();
}

MXTDisplayLinkViewController* MXTMainViewController::portraitViewController() {
    if (!portraitViewController_) portraitViewController_ = make<MXTPortraitViewController>();
    return portraitViewController_.get();
}

bool MXTMainViewController::shouldAutorotateToInterfaceOrientation(int orientation) {
    return orientation != InterfaceOrientationPortraitUpsideDown;
}

View* MXTMainViewController::vinylAnimationTurntableView(int turntableNr) {
    return isAnimatingViewTransition() ? nullptr : QOTMainViewController::vinylAnimationTurntableView(turntableNr);
}

// A screen never resizes but a window does: the scale follows every new
// frame the window gives, not only the first.
void MXTMainViewController::loadView() { setView(make<DeckScreenRootView>()); }

void MXTMainViewController::viewDidLoad() {
    QOSingletonController::shared().registerSharedInstance(Ref<Object>(this), staticClassInfo());
    QOTMainViewController::viewDidLoad();
}

// The screen for the new shape fades in over the old one, which leaves the
// tree when the fade ends. A turn back before then fades the old one in
// again: it is still in the tree, so it is only sent behind.
void MXTMainViewController::willRotateToInterfaceOrientation(int orientation, double duration) {
    QOTMainViewController::willRotateToInterfaceOrientation(orientation, duration);
    if (!shouldAutorotateToInterfaceOrientation(orientation)) return;
    const bool toPortrait = orientation == InterfaceOrientationPortrait ||
                            orientation == InterfaceOrientationPortraitUpsideDown;
    if (toPortrait == isShowingPortraitView()) return;
    Ref<MXTDisplayLinkViewController> next(toPortrait ? portraitViewController() : landscapeViewController());
    next->view();
    if (toPortrait && UserDefaults::standard().boolForKey(kMXTSelectActiveTurntableInPortraitMode))
        if (auto* decks = dynamic_cast<MXTAbstractDeckContainerViewController*>(next.get()))
            if (Ref<Turntable> active = MXModel::sharedMXModel().activeTurntable())
                decks->selectTurntable(active->turntableNumber(), false);
    Ref<MXTDisplayLinkViewController> old(currentViewController());
    next->view()->setAlpha(0);
    next->view()->setFrame(view()->bounds());
    next->view()->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    bool added = false;
    if (next->view()->superview()) {
        view()->sendSubviewToBack(old->view());
    } else {
        addChildViewController(next);
        const auto& subviews = view()->subviews();
        const auto at =
            std::find_if(subviews.begin(), subviews.end(), [&](const Ref<View>& v) { return v.get() == old->view(); });
        view()->insertSubview(Ref<View>(next->view()), std::size_t(at - subviews.begin()) + 1);
        added = true;
    }
    // On a shown root the two children appear and disappear with the fade:
    // the new one's display link runs only once it has appeared. (A root
    // still appearing passes its own transition on to the child in the tree.)
    const bool forwardAppearance = isVisible();
    if (forwardAppearance) {
        next->beginAppearanceTransition(true, duration > 0);
        old->beginAppearanceTransition(false, duration > 0);
    }
    old->willMoveToParentViewController(nullptr);
    setShowingPortraitView(toPortrait);
    ++runningFades_;
    setAnimatingViewTransition(true);
    WeakRef<MXTMainViewController> weak(this);
    animateOrExecuteWithDuration(
        duration, 0, 0, [next] { next->view()->setAlpha(1); },
        [weak, old, next, added, forwardAppearance](bool) {
            auto self = weak.lock();
            if (!self) return;
            // A turn back meanwhile began the opposite transitions; ending
            // an already ended one does nothing.
            if (forwardAppearance) {
                next->endAppearanceTransition();
                old->endAppearanceTransition();
            }
            // A turn back meanwhile made the old screen the shown one again:
            // it stays.
            if (old.get() != self->currentViewController() && old->parentViewController() == self.get()) {
                old->view()->removeFromSuperview();
                old->removeFromParentViewController();
            }
            if (added) next->didMoveToParentViewController(self.get());
            // A turn begun during this fade ends the transition when it ends.
            if (--self->runningFades_ == 0) self->setAnimatingViewTransition(false);
        });
}

}  // namespace mixlo
