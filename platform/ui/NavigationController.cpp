// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/NavigationController.h"

#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(NavigationController, ViewController) {
    builder.mainThreadOnly().property("viewControllers", [](NavigationController& n) {
        Array list;
        for (const auto& c : n.viewControllers()) list.push_back(Value(c.get()));
        return Value(std::move(list));
    });
}

namespace {
constexpr double kButtonMargin = 8;
}  // namespace

NavigationController::NavigationController(const Ref<ViewController>& root) {
    if (root) pushViewController(root, false);
}

NavigationController::NavigationController(const Ref<ViewController>& root, std::string barClassName)
    : barClassName_(std::move(barClassName)) {
    makeBar();
    if (root) pushViewController(root, false);
}

void NavigationController::makeBar() {
    if (!barClassName_.empty())
        bar_ = Ref<View>(dynamic_cast<View*>(ClassRegistry::shared().create(barClassName_).get()));
    if (!bar_) bar_ = make<View>();
    bar_->setFrame({0, 0, 320, kBarHeight});
    bar_->setClipsToBounds(false);
    bar_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleBottomMargin);
    bar_->setBackgroundColor(Color::white(0.97));
}

View* NavigationController::navigationBar() {
    // A plain bar comes with the view; one of a named class is there from the start.
    if (!bar_) view();
    return bar_.get();
}

void NavigationController::loadView() {
    auto root = make<View>(Rect{0, 0, 320, 480});
    root->setBackgroundColor(Color::white(1));
    if (!bar_) makeBar();
    title_ = make<Label>(Rect{0, 0, 320, kBarHeight});
    title_->setAutoresizingMask(AutoresizingFlexibleWidth);
    title_->setTextAlignment(TextAlignment::Center);
    title_->setFont(Font::boldSystemFont(17));
    // The buttons' titles are drawn in the tint: the bar's own, else the one it inherits.
    left_ = Button::systemButton();
    left_->setFrame({kButtonMargin, 0, 0, kBarHeight});
    right_ = Button::systemButton();
    right_->setFrame({320 - kButtonMargin, 0, 0, kBarHeight});
    right_->setAutoresizingMask(AutoresizingFlexibleLeftMargin);
    for (Button* b : {left_.get(), right_.get()}) {
        b->setTitleColor(Color::rgba(0, 0, 0, 0.25), ControlStateDisabled);
        b->setHidden(true);
    }
    left_->addTarget(
        nullptr,
        [this](Control&) {
            ViewController* top = topViewController();
            if (!top) return;
            if (BarButtonItem* item = top->navigationItem().leftBarButtonItem())
                item->tap();
            else
                popViewControllerAnimated(true);  // the back item
        },
        ControlEventTouchUpInside);
    right_->addTarget(
        nullptr,
        [this](Control&) {
            if (auto* top = topViewController(); top && top->navigationItem().rightBarButtonItem())
                top->navigationItem().rightBarButtonItem()->tap();
        },
        ControlEventTouchUpInside);
    for (const Ref<View>& v : {Ref<View>(title_), Ref<View>(left_), Ref<View>(right_)}) bar_->addSubview(v);
    root->addSubview(bar_);
    setView(root);
    if (auto* top = topViewController()) {
        top->view()->setFrame(contentFrame());
        root->insertSubview(Ref<View>(top->view()), 0);
    }
    showItem();
}

Rect NavigationController::contentFrame() const {
    Rect b = const_cast<NavigationController*>(this)->view()->bounds();
    return {0, kBarHeight, b.size.width, std::max(0.0, b.size.height - kBarHeight)};
}

void NavigationController::showItem() {
    if (!isViewLoaded()) return;
    ViewController* top = topViewController();
    NavigationItem* item = top ? &top->navigationItem() : nullptr;
    title_->setText(item ? item->title() : std::string());
    const double width = view()->bounds().size.width;
    View* titleView = item ? item->titleView() : nullptr;
    if (shownTitleView_ && shownTitleView_.get() != titleView) shownTitleView_->removeFromSuperview();
    shownTitleView_ = Ref<View>(titleView);
    title_->setHidden(titleView != nullptr);
    if (titleView) {
        if (titleView->autoresizingMask() & AutoresizingFlexibleWidth) {
            titleView->setFrame({0, 0, width, kBarHeight});
        } else {
            const Size size = titleView->bounds().size;
            titleView->setFrame({(width - size.width) / 2, (kBarHeight - size.height) / 2, size.width, size.height});
            titleView->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin);
        }
        if (titleView->superview() != bar_.get()) bar_->insertSubview(shownTitleView_, 0);
    }
    auto place = [&](Button& button, const std::string* title, bool left, bool done, bool enabled) {
        button.setHidden(!title);
        button.setEnabled(enabled);
        if (!title) return;
        button.setTitle(*title, 0);
        button.setTitleFont(done ? Font::boldSystemFont(17) : Font::systemFont(17));
        button.sizeToFit();
        double w = button.frame().size.width;
        button.setFrame({left ? kButtonMargin : width - kButtonMargin - w, 0, w, kBarHeight});
    };
    BarButtonItem* left = item ? item->leftBarButtonItem() : nullptr;
    BarButtonItem* right = item ? item->rightBarButtonItem() : nullptr;
    // Below the root, without a left button of its own, the back item: the
    // previous controller's title, or "Back" when it has none.
    std::string back;
    const bool viewsReplaceBack = item && !item->leftItemViews().empty() && !item->leftItemsSupplementBackButton();
    if (!left && stack_.size() >= 2 && !viewsReplaceBack) {
        back = stack_[stack_.size() - 2]->navigationItem().title();
        if (back.empty()) back = localizedString("Back");
    }
    auto isDone = [](const BarButtonItem* item) { return item && item->style() == BarButtonItem::Style::Done; };
    place(*left_,
          left           ? &left->title()
          : back.empty() ? nullptr
                         : &back,
          true, isDone(left), !left || left->isEnabled());
    place(*right_, right ? &right->title() : nullptr, false, isDone(right), !right || right->isEnabled());
    showItemViews(item);
}

void NavigationController::showItemViews(NavigationItem* item) {
    for (const Ref<View>& v : shownItemViews_) v->removeFromSuperview();
    shownItemViews_.clear();
    if (!item) return;
    const double width = view()->bounds().size.width;
    auto centred = [](View& v, double x) {
        const Size size = v.bounds().size;
        v.setFrame({x, (kBarHeight - size.height) / 2, size.width, size.height});
    };
    double x = left_->isHidden() ? kButtonMargin : left_->frame().maxX() + kButtonMargin;
    for (const Ref<View>& v : item->leftItemViews()) {
        centred(*v, x);
        v->setAutoresizingMask(AutoresizingFlexibleRightMargin);
        x += v->bounds().size.width;
    }
    x = right_->isHidden() ? width - kButtonMargin : right_->frame().minX() - kButtonMargin;
    const auto& rights = item->rightItemViews();
    for (auto it = rights.rbegin(); it != rights.rend(); ++it) {
        x -= (*it)->bounds().size.width;
        centred(**it, x);
        (*it)->setAutoresizingMask(AutoresizingFlexibleLeftMargin);
    }
    for (const auto* list : {&item->leftItemViews(), &rights})
        for (const Ref<View>& v : *list) {
            bar_->addSubview(v);
            shownItemViews_.push_back(v);
        }
}

void NavigationController::pushViewController(const Ref<ViewController>& controller, bool animated) {
    if (!controller || controller->parentViewController() == this) {
        log("Warning: Pushing the same view controller instance more than once is not supported");
        return;
    }
    Ref<ViewController> from = stack_.empty() ? nullptr : stack_.back();
    addChildViewController(controller);
    stack_.push_back(controller);
    // A pushed screen can outlive this controller (someone else still holds it).
    controller->navigationItem().setChangeHandler([weak = WeakRef<NavigationController>(this), c = controller.get()] {
        Ref<NavigationController> self = weak.lock();
        if (self && c == self->topViewController()) self->showItem();
    });
    followTopContentSize();
    if (!isViewLoaded()) {
        controller->didMoveToParentViewController(this);
        return;
    }
    transition(from.get(), controller.get(), true, animated);
}

void NavigationController::followTopContentSize() {
    ViewController* top = topViewController();
    topSize_ = top ? top->observe("preferredContentSize", ObservingInitial | ObservingNew,
                                  [this, top](const Change&) {
                                      const Size s = top->preferredContentSize();
                                      setPreferredContentSize(
                                          s.width > 0 && s.height > 0 ? Size{s.width, s.height + kBarHeight} : Size{});
                                  })
                   : nullptr;
}

Ref<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    if (stack_.size() < 2) return nullptr;
    Ref<ViewController> popped = stack_.back();
    stack_.pop_back();
    popped->navigationItem().setChangeHandler({});
    followTopContentSize();
    popped->willMoveToParentViewController(nullptr);
    if (isViewLoaded()) {
        transition(popped.get(), stack_.back().get(), false, animated);
    } else {
        popped->removeFromParentViewController();
    }
    return popped;
}

std::vector<Ref<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (stack_.size() < 2) return {};
    std::vector<Ref<ViewController>> popped(stack_.begin() + 1, stack_.end());
    while (stack_.size() > 2) {
        Ref<ViewController> middle = stack_[1];
        stack_.erase(stack_.begin() + 1);
        dropAtOnce(middle);
    }
    popViewControllerAnimated(animated);
    return popped;
}

void NavigationController::dropAtOnce(const Ref<ViewController>& controller) {
    controller->navigationItem().setChangeHandler({});
    controller->willMoveToParentViewController(nullptr);
    if (controller->isViewLoaded()) controller->view()->removeFromSuperview();
    controller->removeFromParentViewController();
}

void NavigationController::setViewControllers(std::vector<Ref<ViewController>> controllers) {
    std::vector<Ref<ViewController>> old = std::move(stack_);
    stack_.clear();
    const bool shown = isViewLoaded() && isVisible();
    for (const Ref<ViewController>& c : old) {
        const bool wasTop = c == old.back();
        if (shown && wasTop) c->beginAppearanceTransition(false, false);
        dropAtOnce(c);
        if (shown && wasTop) c->endAppearanceTransition();
    }
    followTopContentSize();
    showItem();
    for (const Ref<ViewController>& c : controllers) pushViewController(c, false);
}

void NavigationController::transition(ViewController* from, ViewController* to, bool forward, bool animated) {
    Ref<NavigationController> keep(this);
    Ref<ViewController> keepFrom(from), keepTo(to);
    // Loaded first: a controller that sizes its popover as it loads resizes this stack.
    View* incoming = to->view();
    const Rect content = contentFrame();
    const double width = content.size.width;
    incoming->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    Rect start = content;
    start.origin.x += animated ? (forward ? width : -width) : 0;
    incoming->setFrame(start);
    const bool shown = isVisible();
    if (shown) {
        if (from) from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    view()->insertSubview(Ref<View>(incoming), view()->subviews().size() - 1);  // under the bar
    showItem();
    View::animate(
        animated ? kTransitionDuration : 0, 0, ViewAnimationCurveEaseInOut,
        [&] {
            incoming->setFrame(content);
            if (from) {
                Rect away = content;
                away.origin.x += forward ? -width : width;
                from->view()->setFrame(away);
            }
        },
        [keep, keepFrom, keepTo, forward, shown](bool) {
            // A controller pushed again meanwhile keeps its view.
            if (keepFrom && keep->topViewController() != keepFrom.get()) keepFrom->view()->removeFromSuperview();
            if (shown) {
                if (keepFrom) keepFrom->endAppearanceTransition();
                keepTo->endAppearanceTransition();
            }
            if (forward)
                keepTo->didMoveToParentViewController(keep.get());
            else if (keepFrom)
                keepFrom->removeFromParentViewController();
        });
}

}  // namespace mixlo
