// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/ViewController.h"

namespace mixlo {

// What a custom dismissal hands its animator: the controller leaving, the
// one coming back, the view that holds both (the window), and the call that
// ends the transition. The dismissal's own clean-up (the leaving view taken
// out, the appearance calls, the caller's completion) runs at that call,
// once, whichever copy makes it; an animator that finishes later keeps a
// copy (it holds what it names).
class ViewControllerTransitionContext {
public:
    ViewControllerTransitionContext(Ref<ViewController> from, Ref<ViewController> to, Ref<View> container,
                                    std::function<void(bool)> complete)
        : from_(std::move(from)),
          to_(std::move(to)),
          container_(std::move(container)),
          complete_(std::make_shared<std::function<void(bool)>>(std::move(complete))) {}

    ViewController& fromViewController() const { return *from_; }
    ViewController& toViewController() const { return *to_; }
    View& containerView() const { return *container_; }
    void completeTransition(bool didComplete) const {
        if (!*complete_) return;
        std::function<void(bool)> complete = std::move(*complete_);
        *complete_ = nullptr;
        complete(didComplete);
    }

private:
    Ref<ViewController> from_, to_;
    Ref<View> container_;
    std::shared_ptr<std::function<void(bool)>> complete_;
};

// Animates one transition between two controllers.
class ViewControllerAnimatedTransitioning {
public:
    virtual ~ViewControllerAnimatedTransitioning() = default;
    virtual double transitionDuration(const ViewControllerTransitionContext&) = 0;
    virtual void animateTransition(const ViewControllerTransitionContext&) = 0;
};

// Gives a presented controller's animated dismissal an animator of its own;
// none keeps the standard slide.
class ViewControllerTransitioningDelegate {
public:
    virtual ~ViewControllerTransitioningDelegate() = default;
    virtual ViewControllerAnimatedTransitioning* animationControllerForDismissedController(ViewController&) {
        return nullptr;
    }
};

// A controller's transitioning delegate: an object adopting
// ViewControllerTransitioningDelegate (anything else counts as none),
// retained until it is replaced or the controller goes. An animated
// dismissal of a controller whose delegate gives an animator is the
// animator's; it ends when the animator completes the transition.
void setTransitioningDelegate(ViewController& controller, Ref<Object> delegate);
Object* transitioningDelegate(const ViewController& controller);
// Called as a controller goes.
void forgetTransitioningDelegate(const ViewController& controller);

}  // namespace mixlo
