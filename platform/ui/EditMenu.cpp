// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/EditMenu.h"

#include <algorithm>

#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/ui/Button.h"
#include "platform/ui/CalloutArrow.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(EditMenu, Object) {}

namespace {

constexpr double kBarHeight = 36, kArrowSize = 8, kItemPadding = 12, kMargin = 4;

Ref<Color> barColour() { return Color::rgba(0.1, 0.1, 0.1, 0.95); }

// Sees every touch of the window first: one that lands outside the bar
// hides the menu. It never recognises, so the touch goes on as usual.
class OutsideTouchRecognizer final : public GestureRecognizer {
public:
    std::function<void(Touch&)> touched;
    void touchesBegan(const Touches& touches, const TouchEvent&) override {
        for (const auto& touch : touches)
            if (touched) touched(*touch);
        setState(GestureState::Failed);
    }
};

double clampInto(double origin, double length, double low, double high) {
    return std::max(low, std::min(origin, high - length));
}

}  // namespace

EditMenu& EditMenu::shared() { return SharedInstance<EditMenu>::get(); }

void EditMenu::setTargetRect(const Rect& rect, View* view) {
    targetRect_ = rect;
    targetView_ = view;
}

void EditMenu::setMenuVisible(bool visible, bool animated) {
    if (visible) {
        if (bar_) hide(false);
        show(animated);
    } else if (bar_) {
        hide(animated);
    }
}

void EditMenu::show(bool animated) {
    Ref<View> target = targetView_.lock();
    Window* window = target ? target->window() : nullptr;
    View* first = window ? window->firstResponder() : nullptr;
    if (!first) return;
    std::vector<Ref<Button>> buttons;
    for (const EditMenuItem& item : items_) {
        if (!first->canPerformAction(item.action)) continue;
        auto button = make<Button>();
        button->setTitle(item.title, ControlStateNormal);
        button->setTitleColor(Color::rgba(1, 1, 1), ControlStateNormal);
        button->setTitleFont(Font::systemFont(14));
        const Size fits = button->sizeThatFits({});
        button->setFrame({0, 0, fits.width + 2 * kItemPadding, kBarHeight});
        button->addTarget(
            nullptr, [this, action = item.action](Control& sender) { perform(action, static_cast<Button&>(sender)); },
            ControlEventTouchUpInside);
        buttons.push_back(button);
    }
    if (buttons.empty()) return;

    double stripWidth = 0;
    for (const auto& b : buttons) stripWidth += b->frame().size.width;
    const Rect area = window->bounds();
    const Rect t = target->convertRect(targetRect_, nullptr);
    const double midX = t.origin.x + t.size.width / 2, midY = t.origin.y + t.size.height / 2;
    int direction = arrowDirection_;
    if (direction < EditMenuArrowUp || direction > EditMenuArrowRight)
        direction = t.origin.y - kBarHeight - kArrowSize - kMargin >= area.origin.y ? EditMenuArrowDown
                                                                                    : EditMenuArrowUp;
    const bool vertical = direction == EditMenuArrowUp || direction == EditMenuArrowDown;

    // The strip and the arrow inside the bar, the bar in the window.
    Rect bar, strip, arrow;
    if (vertical) {
        const double x = clampInto(midX - stripWidth / 2, stripWidth, area.origin.x + kMargin,
                                   area.origin.x + area.size.width - kMargin);
        const double y = direction == EditMenuArrowUp ? t.origin.y + t.size.height
                                                      : t.origin.y - kBarHeight - kArrowSize;
        bar = {x, y, stripWidth, kBarHeight + kArrowSize};
        strip = {0, direction == EditMenuArrowUp ? kArrowSize : 0, stripWidth, kBarHeight};
        const double ax = std::clamp(midX - x - kArrowSize, 0.0, std::max(0.0, stripWidth - 2 * kArrowSize));
        arrow = {ax, direction == EditMenuArrowUp ? 0 : kBarHeight, 2 * kArrowSize, kArrowSize};
    } else {
        const double y = clampInto(midY - kBarHeight / 2, kBarHeight, area.origin.y + kMargin,
                                   area.origin.y + area.size.height - kMargin);
        const double x = direction == EditMenuArrowLeft ? t.origin.x + t.size.width
                                                        : t.origin.x - stripWidth - kArrowSize;
        bar = {x, y, stripWidth + kArrowSize, kBarHeight};
        strip = {direction == EditMenuArrowLeft ? kArrowSize : 0, 0, stripWidth, kBarHeight};
        const double ay = std::clamp(midY - y - kArrowSize, 0.0, kBarHeight - 2 * kArrowSize);
        arrow = {direction == EditMenuArrowLeft ? 0 : stripWidth, ay, kArrowSize, 2 * kArrowSize};
    }
    bar_ = make<View>(bar);
    auto stripView = make<View>(strip);
    stripView->setBackgroundColor(barColour());
    double x = 0;
    for (const auto& b : buttons) {
        b->setFrame({x, 0, b->frame().size.width, kBarHeight});
        x += b->frame().size.width;
        stripView->addSubview(b);
    }
    bar_->addSubview(stripView);
    const CalloutArrow::Pointing pointing = direction == EditMenuArrowUp     ? CalloutArrow::Pointing::Up
                                            : direction == EditMenuArrowDown ? CalloutArrow::Pointing::Down
                                            : direction == EditMenuArrowLeft ? CalloutArrow::Pointing::Left
                                                                             : CalloutArrow::Pointing::Right;
    bar_->addSubview(make<CalloutArrow>(arrow, pointing, barColour()));
    window->addSubview(bar_);

    auto outside = make<OutsideTouchRecognizer>();
    outside->touched = [this](Touch& touch) {
        if (bar_ && !(touch.view() && touch.view()->isDescendantOf(bar_.get()))) hide(true);
    };
    outside_ = outside;
    window->addGestureRecognizer(outside_);
    if (animated) bar_->setAlpha(0);
    View::animate(animated ? kFadeDuration : 0, [bar = bar_] { bar->setAlpha(1); });
}

void EditMenu::hide(bool animated) {
    Ref<EditMenu> keep(this);
    NotificationCenter::defaultCenter().post(kWillHideNotification, this);
    if (!bar_) return;  // an observer hid it meanwhile
    Ref<View> bar = std::move(bar_);
    if (Ref<GestureRecognizer> outside = std::move(outside_); outside && outside->view())
        outside->view()->removeGestureRecognizer(outside.get());
    bar->setUserInteractionEnabled(false);
    View::animate(
        animated ? kFadeDuration : 0, [&] { bar->setAlpha(0); }, [bar](bool) { bar->removeFromSuperview(); });
}

void EditMenu::perform(const std::string& action, Button& sender) {
    Ref<EditMenu> keep(this);
    Ref<Button> button(&sender);
    Window* window = sender.window();
    for (Responder* r = window ? window->firstResponder() : nullptr; r; r = r->nextResponder()) {
        if (Responder::Action act = r->actionNamed(action)) {
            act(sender);
            break;
        }
    }
    if (bar_) hide(true);
}

}  // namespace mixlo
