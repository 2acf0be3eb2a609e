// SPDX-License-Identifier: GPL-3.0-or-later
// The morph of the library between the panel and full screen: one host
// above the whole window carries the library while its frame moves, so the
// popover and the modal screen never show half-made.
#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/Tracks/Loading/MXTMediaLibrary.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaTransitionViewController.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Window.h"

namespace mixlo {

Rect MXTMediaLibrary::libraryFrameInWindow(ViewController& root, std::int32_t mode) const {
    Window* window = root.view()->window();
    if (mode == 1) return window->bounds();
    View* anchorView = nullptr;
    const Rect anchor = libraryAnchor(root, &anchorView);
    unsigned arrow = 0;
    return PopoverController::placement(kLibraryPopoverSize, anchorView->convertRect(anchor, window), PopoverArrowAny,
                                        window->bounds(), &arrow, PopoverController::kArrowLength);
}

void MXTMediaLibrary::libraryDidChangedDisplayMode(PVMediaLibraryController& library) {
    displayMode_ = library.displayMode();
    Ref<Object> shown = library_.lock();
    Ref<ViewController> controller(dynamic_cast<ViewController*>(shown.get()));
    if (!controller || shown.get() != dynamic_cast<Object*>(&library)) return;
    AppPopoverPresenter* popovers = AppPopoverPresenter::current();
    ViewController* root = popovers ? popovers->rootViewController() : nullptr;
    Window* window = controller->isViewLoaded() ? controller->view()->window() : nullptr;
    if (!root || !window || root->view()->window() != window) {
        if (root) presentLibrary(*root, controller, library, false);
        return;
    }
    View* libraryView = controller->view();
    const Rect from = libraryView->convertRect(libraryView->bounds(), window);
    // Leave the old form without animation: the library's own pictures cover the change.
    if (ViewController* presenter = controller->presentingViewController())
        presenter->dismissViewControllerAnimated(false);
    else if (popovers->currentPopoverController() &&
             popovers->currentPopoverController()->contentViewController() == controller.get())
        popovers->dismissPopoverAnimated(false);

    auto host = make<PVMediaTransitionViewController>();
    host->view()->setFrame(window->bounds());
    host->view()->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    host->addChildViewController(controller);
    libraryView->setAutoresizingMask(AutoresizingNone);
    libraryView->setFrame(from);
    host->view()->addSubview(Ref<View>(libraryView));
    window->addSubview(Ref<View>(host->view()));
    controller->didMoveToParentViewController(host.get());

    library.willBeginDisplayModeTransition();
    const Rect to = libraryFrameInWindow(*root, displayMode_);
    View::animate(kMorphFrameDuration, 0, ViewAnimationCurveEaseInOut,
                  [libraryView, to] { libraryView->setFrame(to); });
    // The end is timed on the run loop's clock rather than by the animation's
    // completion: the screens rebuild bars and buttons while the frame moves,
    // and a view animation whose layers leave the window mid-way (and stay
    // alive elsewhere) never reports its end.
    Timer::scheduledTimer(
        kMorphFrameDuration, false, [weak = WeakRef<MXTMediaLibrary>(this), host, controller, shown](Timer&) {
            Ref<MXTMediaLibrary> self = weak.lock();
            auto* morphed = dynamic_cast<PVMediaLibraryController*>(shown.get());
            Ref<View> cover = morphed->animationView2();
            if (cover) {
                cover->setFrame(controller->view()->frame());
                host->view()->addSubview(cover);
            }
            controller->willMoveToParentViewController(nullptr);
            controller->view()->removeFromSuperview();
            controller->removeFromParentViewController();
            controller->view()->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
            if (Window* w = host->view()->window(); self && w && self->library_.lock() == shown) {
                if (ViewController* root =
                        AppPopoverPresenter::current() ? AppPopoverPresenter::current()->rootViewController() : nullptr)
                    self->presentLibrary(*root, controller, *morphed, false);
                // The cover stays above the newly presented form until it has faded.
                host->view()->removeFromSuperview();
                w->addSubview(Ref<View>(host->view()));
            }
            morphed->didFinishDisplayModeTransition();
            View::animate(
                kMorphCoverOutDuration, 0, ViewAnimationCurveEaseInOut,
                [cover] {
                    if (cover) cover->setAlpha(0);
                },
                [host, shown, cover](bool) {
                    if (cover) cover->removeFromSuperview();
                    auto* done = dynamic_cast<PVMediaLibraryController*>(shown.get());
                    if (done && done->animationView2() == cover) done->setAnimationView2(nullptr);
                    host->view()->removeFromSuperview();
                });
        });
    // The new form is drawn at the size the frame is moving to.
    library.willAnimateDisplayModeTransition();
}

}  // namespace mixlo
