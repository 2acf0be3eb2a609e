// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/PopoverController.h"

#include <algorithm>

#include "platform/runtime/Log.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PopoverController, Object) {
    builder.mainThreadOnly().property("popoverVisible",
                                      [](PopoverController& p) { return Value(p.isPopoverVisible()); });
}

namespace {

// Covers the window while a popover shows: touches that miss the panel land
// on it; those the panel's views pass up are not outside.
class PopoverOverlay : public View {
public:
    std::function<void()> touchedOutside;
    std::function<bool(View*)> passesThrough;
    // A point over a pass-through view is not the overlay's: the views under it take the touch.
    View* hitTest(Point p) override {
        View* hit = View::hitTest(p);
        View* parent = superview();
        if (hit != this || !passesThrough || !parent) return hit;
        const Point q = convertPoint(p, parent);
        const auto& siblings = parent->subviews();
        for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) {
            if (it->get() == this) continue;
            if (View* beneath = (*it)->hitTest((*it)->convertPointFrom(q, parent)))
                return passesThrough(beneath) ? beneath : hit;
        }
        return hit;
    }
    void touchesBegan(const Touches& touches, const TouchEvent&) override {
        if (touches.empty() || touches[0]->view() != this) return;
        if (auto f = touchedOutside) f();
    }
    void touchesMoved(const Touches&, const TouchEvent&) override {}
    void touchesEnded(const Touches&, const TouchEvent&) override {}
    void touchesCancelled(const Touches&, const TouchEvent&) override {}
};

double clampInto(double origin, double length, double min, double max) {
    return std::clamp(origin, min, std::max(min, max - length));
}

CalloutArrow::Pointing pointingOf(unsigned arrow) {
    switch (arrow) {
    case PopoverArrowUp:
        return CalloutArrow::Pointing::Up;
    case PopoverArrowDown:
        return CalloutArrow::Pointing::Down;
    case PopoverArrowLeft:
        return CalloutArrow::Pointing::Left;
    default:
        return CalloutArrow::Pointing::Right;
    }
}

Ref<Color> defaultBackground() { return Color::hsb(0.6667, 0.02, 0.96); }

}  // namespace

PopoverController::~PopoverController() {
    if (overlay_) overlay_->removeFromSuperview();
}

Size PopoverController::popoverContentSize() const {
    Size s = content_ ? content_->preferredContentSize() : Size{};
    return s.width > 0 && s.height > 0 ? s : kDefaultContentSize;
}

Rect PopoverController::placement(Size size, const Rect& anchor, unsigned permitted, const Rect& bounds,
                                  unsigned* arrow, double gap) {
    if (!(permitted & PopoverArrowAny)) permitted = PopoverArrowAny;
    const double left = bounds.origin.x, top = bounds.origin.y;
    const double right = left + bounds.size.width, bottom = top + bounds.size.height;
    const double aLeft = anchor.origin.x, aTop = anchor.origin.y;
    const double aRight = aLeft + anchor.size.width, aBottom = aTop + anchor.size.height;
    struct Side {
        unsigned direction;
        double room;    // along the axis away from the anchor
        double across;  // the window's extent across it
        bool vertical;  // the panel sits below or above
    } sides[] = {
        {PopoverArrowUp, bottom - aBottom - gap, bounds.size.width, true},
        {PopoverArrowDown, aTop - gap - top, bounds.size.width, true},
        {PopoverArrowLeft, right - aRight - gap, bounds.size.height, false},
        {PopoverArrowRight, aLeft - gap - left, bounds.size.height, false},
    };
    const Side* chosen = nullptr;
    for (const Side& s : sides) {
        if (!(permitted & s.direction)) continue;
        double need = s.vertical ? size.height : size.width, needAcross = s.vertical ? size.width : size.height;
        if (s.room >= need && s.across >= needAcross) {
            chosen = &s;
            break;
        }
    }
    if (!chosen) {
        for (const Side& s : sides)
            if ((permitted & s.direction) && (!chosen || s.room > chosen->room)) chosen = &s;
    }
    const double room = std::max(0.0, chosen->room);
    Size fit = size;
    if (chosen->vertical) {
        fit = {std::min(size.width, bounds.size.width), std::min(size.height, room)};
    } else {
        fit = {std::min(size.width, room), std::min(size.height, bounds.size.height)};
    }
    const double midX = aLeft + anchor.size.width / 2, midY = aTop + anchor.size.height / 2;
    Rect frame{{0, 0}, fit};
    switch (chosen->direction) {
    case PopoverArrowUp:
        frame.origin = {clampInto(midX - fit.width / 2, fit.width, left, right), aBottom + gap};
        break;
    case PopoverArrowDown:
        frame.origin = {clampInto(midX - fit.width / 2, fit.width, left, right), aTop - gap - fit.height};
        break;
    case PopoverArrowLeft:
        frame.origin = {aRight + gap, clampInto(midY - fit.height / 2, fit.height, top, bottom)};
        break;
    default:
        frame.origin = {aLeft - gap - fit.width, clampInto(midY - fit.height / 2, fit.height, top, bottom)};
        break;
    }
    if (arrow) *arrow = chosen->direction;
    return frame;
}

Rect PopoverController::arrowFrame(const Rect& panel, const Rect& anchor, unsigned arrow) {
    const double midX = anchor.origin.x + anchor.size.width / 2, midY = anchor.origin.y + anchor.size.height / 2;
    const double pLeft = panel.origin.x, pTop = panel.origin.y;
    const double pRight = pLeft + panel.size.width, pBottom = pTop + panel.size.height;
    switch (arrow) {
    case PopoverArrowUp:
        return {clampInto(midX - kArrowBase / 2, kArrowBase, pLeft, pRight), pTop - kArrowLength, kArrowBase,
                kArrowLength};
    case PopoverArrowDown:
        return {clampInto(midX - kArrowBase / 2, kArrowBase, pLeft, pRight), pBottom, kArrowBase, kArrowLength};
    case PopoverArrowLeft:
        return {pLeft - kArrowLength, clampInto(midY - kArrowBase / 2, kArrowBase, pTop, pBottom), kArrowLength,
                kArrowBase};
    default:
        return {pRight, clampInto(midY - kArrowBase / 2, kArrowBase, pTop, pBottom), kArrowLength, kArrowBase};
    }
}

void PopoverController::setBackgroundColor(Ref<Color> color) {
    background_ = std::move(color);
    if (panel_) panel_->setBackgroundColor(background_ ? background_ : defaultBackground());
    if (arrowView_) arrowView_->setFillColor(background_ ? background_ : defaultBackground());
}

void PopoverController::presentFromRect(const Rect& rect, View* view, unsigned permitted, bool animated,
                                        View* container) {
    Window* window = view ? view->window() : nullptr;
    if (!container) container = window;
    if (!window || !content_ || container->window() != window) {
        log("Warning: a popover cannot be shown from a view that is not in a window");
        return;
    }
    if (overlay_) dismissPopoverAnimated(false);
    Ref<PopoverController> keep(this);
    View* content = content_->view();
    anchor_ = view->convertRect(rect, container);
    permitted_ = permitted;
    const Rect frame = placement(popoverContentSize(), anchor_, permitted, container->bounds(), &arrow_, kArrowLength);
    auto overlay = make<PopoverOverlay>();
    overlay->setFrame(container->bounds());
    overlay->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    overlay->touchedOutside = [weak = WeakRef<PopoverController>(this)] {
        if (Ref<PopoverController> self = weak.lock()) self->touchedOutside();
    };
    overlay->passesThrough = [weak = WeakRef<PopoverController>(this)](View* v) {
        Ref<PopoverController> self = weak.lock();
        if (!self) return false;
        for (const WeakRef<View>& ref : self->passthrough_)
            if (Ref<View> through = ref.lock())
                for (View* a = v; a; a = a->superview())
                    if (a == through.get()) return true;
        return false;
    };
    overlay_ = overlay;
    panel_ = make<View>(frame);
    const Ref<Color> background = background_ ? background_ : defaultBackground();
    panel_->setBackgroundColor(background);
    panel_->setClipsToBounds(true);
    arrowView_ = make<CalloutArrow>(arrowFrame(frame, anchor_, arrow_), pointingOf(arrow_), background);
    content->setFrame({0, 0, frame.size.width, frame.size.height});
    content->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    panel_->addSubview(Ref<View>(content));
    overlay_->addSubview(panel_);
    overlay_->addSubview(arrowView_);
    // Heard before the content appears: a panel may size itself as it does.
    contentSize_ = content_->observe("preferredContentSize", ObservingNew, [this](const Change&) { place(); });
    content_->beginAppearanceTransition(true, animated);
    if (animated) {
        panel_->setAlpha(0);
        arrowView_->setAlpha(0);
    }
    container->addSubview(overlay_);
    Ref<ViewController> shown = content_;
    View::animate(
        animated ? kFadeDuration : 0,
        [panel = panel_, arrow = arrowView_] {
            panel->setAlpha(1);
            arrow->setAlpha(1);
        },
        [shown](bool) { shown->endAppearanceTransition(); });
}

void PopoverController::dismissPopoverAnimated(bool animated) {
    if (!overlay_) return;
    Ref<PopoverController> keep(this);
    contentSize_ = nullptr;
    Ref<View> overlay = std::move(overlay_), panel = std::move(panel_);
    Ref<CalloutArrow> arrow = std::move(arrowView_);
    Ref<ViewController> shown = content_;
    shown->beginAppearanceTransition(false, animated);
    View::animate(
        animated ? kFadeDuration : 0,
        [&] {
            panel->setAlpha(0);
            arrow->setAlpha(0);
        },
        // The overlay is held by its container only: the fading panel's
        // animation holds this block, and the overlay holds the panel, so a
        // strong hold here would keep all of it should the container go
        // before the fade ends.
        [keep, overlay = WeakRef<View>(overlay.get()), shown](bool) {
            if (shown->isViewLoaded()) shown->view()->removeFromSuperview();
            if (Ref<View> gone = overlay.lock()) gone->removeFromSuperview();
            shown->endAppearanceTransition();
            if (auto f = keep->didDismiss_) f();
        });
}

void PopoverController::place() {
    if (!overlay_) return;
    panel_->setFrame(placement(popoverContentSize(), anchor_, permitted_, overlay_->bounds(), &arrow_, kArrowLength));
    // The side may change with the size.
    arrowView_->setFrame(arrowFrame(panel_->frame(), anchor_, arrow_));
    arrowView_->setPointing(pointingOf(arrow_));
}

void PopoverController::touchedOutside() {
    if (outsideTouch_)
        outsideTouch_();
    else
        dismissPopoverAnimated(true);
}

}  // namespace mixlo
