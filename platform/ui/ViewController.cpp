// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ViewController.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewControllerTransitioning.h"
#include "platform/ui/Window.h"

namespace mixlo {

namespace {
struct InstalledNameResolver {
    ViewController::NameResolver resolver;
};
ViewController::NameResolver& nameResolver() { return SharedInstance<InstalledNameResolver>::get().resolver; }

}  // namespace

MIXLO_DEFINE_CLASS(ViewController, Object) {
    builder.mainThreadOnly()
        .property(
            "view", [](ViewController& c) { return Value(c.view()); },
            [](ViewController& c, const Value& v) { c.setView(v.objectAs<View>()); })
        .property("preferredContentSize", &ViewController::preferredContentSize,
                  &ViewController::setPreferredContentSize)
        .property("navigationItem", [](ViewController& c) { return Value(&c.navigationItem()); });
}

ViewController::~ViewController() {
    if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
    for (auto& child : children_) child->parent_ = nullptr;
    if (presented_) presented_->presenting_ = nullptr;
    forgetTransitioningDelegate(*this);
}

void ViewController::setInterfaceNameResolver(NameResolver resolver) { nameResolver() = std::move(resolver); }

View* ViewController::view() {
    if (!view_) {
        Ref<ViewController> keep(this);
        loadView();
        if (!view_) adoptView(make<View>());
        viewDidLoad();
    }
    return view_.get();
}

void ViewController::loadView() {
    std::string name = interfaceName_.empty() ? className() : interfaceName_;
    if (nameResolver()) name = nameResolver()(name);
    if (!InterfaceFile::exists(name)) return;
    Ref<Error> error;
    auto loaded = InterfaceFile::load(name, this, &error);
    if (!loaded) {
        log("Error: %@", error->localizedDescription());
        return;
    }
    adoptView(loaded->root);
}

void ViewController::adoptView(Ref<View> view) {
    if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
    view_ = std::move(view);
    if (view_) view_->controller_ = this;
}

Control::Action ViewController::actionNamed(std::string_view name) {
    auto it = actions_.find(name);
    return it == actions_.end() ? Control::Action{} : it->second;
}

Responder* ViewController::nextResponder() const {
    if (view_ && view_->superview()) return view_->superview();
    return presentingViewController();
}

// ---- Traits

void ViewController::updateTraitCollection() {
    TraitCollection next;
    if (parent_)
        next = overrideFromParent_ ? parent_->traits_.overriddenBy(*overrideFromParent_) : parent_->traits_;
    else if (view_ && view_->superview())
        next = view_->superview()->traitCollection();
    else if (ViewController* presenter = presentingViewController())
        next = presenter->traits_;
    else
        return;  // nowhere yet: it keeps what it had
    if (next == traits_) return;
    Ref<ViewController> keep(this);
    const TraitCollection previous = traits_;
    traits_ = next;
    traitCollectionDidChange(previous);
}

void ViewController::setOverrideTraitCollection(std::optional<TraitCollection> traits, ViewController* child) {
    if (!child || child->parent_ != this) {
        log("Warning: traits can be overridden only for a child controller");
        return;
    }
    child->overrideFromParent_ = traits;
    Ref<ViewController> keep(child);
    // A loaded view brings its controller up to date first.
    if (child->view_)
        child->view_->updateTraitCollection();
    else
        child->updateTraitCollection();
}

std::optional<TraitCollection> ViewController::overrideTraitCollectionForChild(const ViewController* child) const {
    return child && child->parent_ == this ? child->overrideFromParent_ : std::nullopt;
}

// ---- Appearance

template <class F>
void ViewController::forEachChildInTree(F f) {
    auto children = children_;
    for (auto& child : children) {
        if (child->isViewLoaded() && view_ && child->view_->isDescendantOf(view_.get())) f(*child);
    }
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    const Appearance going = appearing ? Appearance::Appearing : Appearance::Disappearing;
    const Appearance there = appearing ? Appearance::Appeared : Appearance::Disappeared;
    if (appearance_ == going || appearance_ == there) return;
    Ref<ViewController> keep(this);
    view();
    appearance_ = going;
    appearanceAnimated_ = animated;
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    forEachChildInTree([&](ViewController& c) { c.beginAppearanceTransition(appearing, animated); });
}

void ViewController::endAppearanceTransition() {
    if (appearance_ != Appearance::Appearing && appearance_ != Appearance::Disappearing) return;
    Ref<ViewController> keep(this);
    const bool appearing = appearance_ == Appearance::Appearing;
    appearance_ = appearing ? Appearance::Appeared : Appearance::Disappeared;
    if (appearing)
        viewDidAppear(appearanceAnimated_);
    else
        viewDidDisappear(appearanceAnimated_);
    forEachChildInTree([](ViewController& c) { c.endAppearanceTransition(); });
}

// ---- Containment

void ViewController::addChildViewController(const Ref<ViewController>& child) {
    if (!child || child.get() == this || child->parent_ == this) return;
    child->willMoveToParentViewController(this);
    if (child->parent_) std::erase(child->parent_->children_, child);
    child->parent_ = this;
    children_.push_back(child);
}

void ViewController::removeFromParentViewController() {
    ViewController* parent = parent_;
    if (!parent) return;
    Ref<ViewController> keep(this);
    parent_ = nullptr;
    overrideFromParent_.reset();
    std::erase_if(parent->children_, [this](const Ref<ViewController>& c) { return c.get() == this; });
    didMoveToParentViewController(nullptr);
}

// ---- Presentation

Rect ViewController::presentationFrame(PresentationStyle style, const Rect& bounds, Size preferred) {
    if (style != PresentationStyle::FormSheet || screenIsPhone()) return bounds;
    const Size size = preferred.width > 0 && preferred.height > 0 ? preferred : kFormSheetSize;
    return {bounds.origin.x + (bounds.size.width - size.width) / 2,
            bounds.origin.y + (bounds.size.height - size.height) / 2, size.width, size.height};
}

ViewController* ViewController::presentingViewController() const {
    for (const ViewController* c = this; c; c = c->parent_) {
        if (c->presenting_) return c->presenting_;
    }
    return nullptr;
}

void ViewController::presentViewController(const Ref<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
    if (!controller || controller.get() == this) return;
    Window* window = isViewLoaded() ? view_->window() : nullptr;
    if (!window) {
        log("Warning: Attempt to present %@ on %@ whose view is not in the window hierarchy!", controller->className(),
            className());
        return;
    }
    if (presented_ || controller->presenting_) {
        log("Warning: Attempt to present %@ on %@ which is already presenting %@", controller->className(), className(),
            presented_ ? presented_->className() : std::string("another controller"));
        return;
    }
    Ref<ViewController> keep(this);
    presented_ = controller;
    controller->presenting_ = this;
    const bool full = controller->coversPresenter();
    const bool fades = controller->presentationStyle_ == PresentationStyle::OverFullScreen;
    const Rect to =
        presentationFrame(controller->presentationStyle_, window->bounds(), controller->preferredContentSize_);
    View* shown = controller->view();
    shown->setAutoresizingMask(full || fades ? AutoresizingFlexibleWidth | AutoresizingFlexibleHeight
                                             : AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin |
                                                   AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
    Rect from = to;
    if (!fades) from.origin.y = window->bounds().size.height;  // slides up from below the window
    shown->setFrame(animated ? from : to);
    if (animated && fades) shown->setAlpha(0);
    if (full) beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    window->addSubview(Ref<View>(shown));
    View::animate(
        animated ? kTransitionDuration : 0, 0, ViewAnimationCurveEaseInOut,
        [&] {
            shown->setFrame(to);
            if (fades) shown->setAlpha(1);
        },
        [keep, controller, full, completion = std::move(completion)](bool) {
            controller->endAppearanceTransition();
            // What a full-screen controller covers need not be drawn.
            if (full) {
                keep->endAppearanceTransition();
                if (keep->view_ && keep->presented_ == controller) keep->view_->setHidden(true);
            }
            if (completion) completion();
        });
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    if (!presented_) {
        if (ViewController* presenter = presentingViewController())
            presenter->dismissViewControllerAnimated(animated, std::move(completion));
        return;
    }
    Ref<ViewController> keep(this);
    Ref<ViewController> controller = presented_;
    // A presentation still sliding in ends where it is (its completion runs
    // first); left running, it would hold the controller it shows for ever.
    controller->view()->layer().removeAllAnimations();
    // What it presents in turn goes with it.
    if (controller->presented_) controller->dismissViewControllerAnimated(false);
    presented_ = nullptr;
    controller->presenting_ = nullptr;
    const bool full = controller->coversPresenter();
    const bool fades = controller->presentationStyle_ == PresentationStyle::OverFullScreen;
    View* shown = controller->view();
    Window* window = shown->window();
    if (full && view_) view_->setHidden(false);
    controller->beginAppearanceTransition(false, animated);
    if (full) beginAppearanceTransition(true, animated);
    auto finish = [keep, controller, full, completion = std::move(completion)](bool) {
        if (!controller->presenting_ && controller->view_) {
            controller->view_->removeFromSuperview();
            controller->view_->setAlpha(1);
        }
        controller->endAppearanceTransition();
        if (full) keep->endAppearanceTransition();
        if (completion) completion();
    };
    auto* transitions = dynamic_cast<ViewControllerTransitioningDelegate*>(transitioningDelegate(*controller));
    ViewControllerAnimatedTransitioning* animator =
        animated && window && transitions ? transitions->animationControllerForDismissedController(*controller)
                                          : nullptr;
    if (animator) {
        animator->animateTransition(
            ViewControllerTransitionContext(controller, keep, Ref<View>(window), std::move(finish)));
        return;
    }
    Rect to = shown->frame();
    if (window && !fades) to.origin.y = window->bounds().size.height;
    View::animate((animated && window) ? kTransitionDuration : 0, 0, ViewAnimationCurveEaseInOut,
                  [&] {
                      if (fades)
                          shown->setAlpha(0);
                      else
                          shown->setFrame(to);
                  },
                  std::move(finish));
}

// ---- Content size, navigation item

void ViewController::setPreferredContentSize(Size size) {
    setIfChanged(preferredContentSize_, size, "preferredContentSize");
}

NavigationItem& ViewController::navigationItem() {
    if (!navigationItem_) navigationItem_ = make<NavigationItem>();
    return *navigationItem_;
}

NavigationController* ViewController::navigationController() {
    for (ViewController* c = this; c; c = c->parent_) {
        if (auto* nav = dynamic_cast<NavigationController*>(c)) return nav;
    }
    return nullptr;
}

}  // namespace mixlo
