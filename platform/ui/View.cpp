// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/View.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>

#include "platform/runtime/RunLoop.h"
#include "platform/ui/ChildList.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Transaction.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace mixlo {

namespace {

// A view's own layer: draws through the view.
class ViewLayer final : public Layer {
public:
    explicit ViewLayer(View* view) : view_(view) { setViewLayer(true); }
    void drawInContext(cairo_t* cr) override {
        if (view_) view_->draw(cr, bounds());
    }
    void detach() { view_ = nullptr; }

private:
    View* view_;
};

ContentsGravity gravityFor(ContentMode mode) {
    switch (mode) {
    case 1:
        return ContentsGravity::ResizeAspect;
    case 2:
        return ContentsGravity::ResizeAspectFill;
    case 4:
        return ContentsGravity::Center;
    case 5:
        return ContentsGravity::Top;
    case 6:
        return ContentsGravity::Bottom;
    case 7:
        return ContentsGravity::Left;
    case 8:
        return ContentsGravity::Right;
    case 9:
        return ContentsGravity::TopLeft;
    case 10:
        return ContentsGravity::TopRight;
    case 11:
        return ContentsGravity::BottomLeft;
    case 12:
        return ContentsGravity::BottomRight;
    default:
        return ContentsGravity::Resize;  // 0 fill and 3 redraw
    }
}

void sendWillMove(View& view, Window* to) {
    view.willMoveToWindow(to);
    forEachChild(view.subviews(), [to](View& sub) { sendWillMove(sub, to); });
}

void sendDidMove(View& view) {
    view.didMoveToWindow();
    forEachChild(view.subviews(), [](View& sub) { sendDidMove(sub); });
}

}  // namespace

MIXLO_DEFINE_CLASS(View, Object) {
    builder.mainThreadOnly()
        .property("layer", [](View& v) { return Value(&v.layer()); })
        .property("frame", &View::frame, &View::setFrame)
        .property("bounds", &View::bounds, &View::setBounds)
        .property("center", &View::center, &View::setCenter)
        .property("transform", &View::transform, &View::setTransform)
        .property("alpha", &View::alpha, &View::setAlpha)
        .property("hidden", &View::isHidden, &View::setHidden)
        .property("clipsToBounds", &View::clipsToBounds, &View::setClipsToBounds)
        .property("opaque", &View::isOpaque, &View::setOpaque)
        .property("backgroundColor", &View::backgroundColor, &View::setBackgroundColor)
        .property("contentMode", &View::contentMode, &View::setContentMode)
        .property("tintColor", &View::tintColor, &View::setTintColor)
        .property("contentScaleFactor", &View::contentScaleFactor, &View::setContentScaleFactor)
        .property("tag", &View::tag, &View::setTag)
        .property("accessibilityLabel", &View::accessibilityLabel, &View::setAccessibilityLabel)
        .property("accessibilityValue", &View::accessibilityValue, &View::setAccessibilityValue)
        .property("userInteractionEnabled", &View::isUserInteractionEnabled, &View::setUserInteractionEnabled)
        .property("multipleTouchEnabled", &View::isMultipleTouchEnabled, &View::setMultipleTouchEnabled)
        .property("exclusiveTouch", &View::isExclusiveTouch, &View::setExclusiveTouch)
        .property(
            "autoresizingMask", [](View& v) { return Value(std::int64_t(v.autoresizingMask())); },
            [](View& v, const Value& m) { v.setAutoresizingMask(static_cast<unsigned>(m.int64Value())); });
}

namespace {
std::atomic<std::uint64_t> viewsMade{0};
}  // namespace

View::View() : layer_(new ViewLayer(this)) {
    viewsMade.fetch_add(1, std::memory_order_relaxed);
    layer_->setContentsScale(screenScale());
}

std::uint64_t View::instancesMade() { return viewsMade.load(std::memory_order_relaxed); }

View::View(const Rect& frame) : View() { setFrame(frame); }

View::~View() {
    static_cast<ViewLayer&>(*layer_).detach();
    for (auto& r : gestureRecognizers_) r->view_ = nullptr;
    for (auto& sub : subviews_) sub->superview_ = nullptr;
}

void View::setFrame(const Rect& frame) {
    Size old = bounds().size;
    layer_->setFrame(frame);
    if (bounds().size != old) resizeSubviews(old);
}

void View::setBounds(const Rect& b) {
    Size old = bounds().size;
    layer_->setBounds(b);
    if (bounds().size != old) resizeSubviews(old);
}

void View::setContentMode(ContentMode mode) {
    contentMode_ = mode;
    layer_->setContentsGravity(gravityFor(mode));
    layer_->setNeedsDisplayOnBoundsChange(mode == 3);
}

View* View::viewWithTag(std::int64_t tag) {
    if (tag_ == tag) return this;
    for (auto& sub : subviews_) {
        if (View* found = sub->viewWithTag(tag)) return found;
    }
    return nullptr;
}

// ---- tree

void View::addSubview(const Ref<View>& view) { insertSubview(view, subviews_.size()); }

void View::insertSubview(const Ref<View>& view, std::size_t index) {
    if (!view || view.get() == this || isDescendantOf(view.get())) return;
    Ref<View> keep = view;
    View* oldParent = view->superview_;
    Window* from = view->window();
    Window* to = window();
    if (oldParent && oldParent != this) oldParent->willRemoveSubview(view.get());
    if (from != to) {
        view->loseFocusLeaving(from);
        sendWillMove(*view, to);
    }
    if (oldParent) {
        auto& list = oldParent->subviews_;
        auto it = std::find(list.begin(), list.end(), view);
        if (oldParent == this && static_cast<std::size_t>(it - list.begin()) < index) --index;
        list.erase(it);
    }
    view->superview_ = this;
    view->layer_->removeFromSuperlayer();
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    // The layer goes just below the next subview's layer, so layers added
    // straight to this view's layer keep their places.
    const auto& sublayers = layer_->sublayers();
    std::size_t at = sublayers.size();
    if (index + 1 < subviews_.size()) {
        const Layer* next = subviews_[index + 1]->layer_.get();
        at = static_cast<std::size_t>(
            std::find_if(sublayers.begin(), sublayers.end(), [&](const auto& l) { return l.get() == next; }) -
            sublayers.begin());
    }
    layer_->insertSublayer(view->layer_, at);
    if (from != to) sendDidMove(*view);
    if (oldParent != this) {
        view->updateTraitCollection();
        if (!view->tintColor_) view->tintChanged();
        didAddSubview(view.get());
    }
}

void View::bringSubviewToFront(View* view) {
    if (view && view->superview_ == this) insertSubview(Ref<View>(view), subviews_.size());
}

void View::sendSubviewToBack(View* view) {
    if (view && view->superview_ == this) insertSubview(Ref<View>(view), 0);
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    Ref<View> keep(this);
    Window* from = window();
    parent->willRemoveSubview(this);
    loseFocusLeaving(from);
    if (from) sendWillMove(*this, nullptr);
    auto& list = parent->subviews_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    superview_ = nullptr;
    layer_->removeFromSuperlayer();
    if (from) sendDidMove(*this);
}

bool View::isDescendantOf(const View* view) const {
    for (const View* v = this; v; v = v->superview_) {
        if (v == view) return true;
    }
    return false;
}

Window* View::window() const {
    View* top = const_cast<View*>(this);
    while (top->superview_) top = top->superview_;
    return top->asWindow();
}

// ---- keyboard focus

bool View::becomeFirstResponder() {
    Window* w = window();
    if (!w) return false;
    w->setFirstResponder(this);
    return true;
}

void View::resignFirstResponder() {
    if (isFirstResponder()) window()->setFirstResponder(nullptr);
}

void View::loseFocusLeaving(Window* from) {
    if (!from) return;
    if (View* responder = from->firstResponder(); responder && responder->isDescendantOf(this))
        from->setFirstResponder(nullptr);
}

bool View::isFirstResponder() const {
    Window* w = window();
    return w && w->firstResponder() == this;
}

View* View::currentFirstResponder() const {
    Window* w = window();
    View* responder = w ? w->firstResponder() : nullptr;
    return responder && (responder == this || responder->isDescendantOf(this)) ? responder : nullptr;
}

Responder* View::nextResponder() const {
    if (controller_) return controller_;
    return superview_;
}

// ---- traits

TraitCollection View::inheritedTraitCollection() const {
    if (controller_) return controller_->traitCollection();
    return superview_ ? superview_->traits_ : TraitCollection{};
}

void View::updateTraitCollection() {
    Ref<View> keep(this);
    if (controller_) controller_->updateTraitCollection();
    const TraitCollection next = inheritedTraitCollection();
    if (next != traits_) {
        const TraitCollection previous = traits_;
        traits_ = next;
        traitCollectionDidChange(previous);
    }
    forEachChild(subviews_, [](View& sub) { sub.updateTraitCollection(); });
}

// ---- coordinates

Point View::convertPoint(Point p, const View* to) const {
    return layer_->convertPoint(p, to ? to->layer_.get() : nullptr);
}

Point View::convertPointFrom(Point p, const View* from) const {
    if (from) return from->convertPoint(p, this);
    auto back = layer_->transformToRoot().inverted();
    return back ? back->apply(p) : Point{};
}

Rect View::convertRect(const Rect& r, const View* to) const {
    return layer_->convertRect(r, to ? to->layer_.get() : nullptr);
}

Rect View::convertRectFrom(const Rect& r, const View* from) const {
    if (from) return from->convertRect(r, this);
    auto back = layer_->transformToRoot().inverted();
    return back ? back->applyToRect(r) : Rect{};
}

// ---- layout

void View::setNeedsLayout() {
    needsLayout_ = true;
    layer_->requestFrame();
}

void View::layoutIfNeeded() {
    Ref<View> keep(this);
    if (needsLayout_) {
        needsLayout_ = false;
        layoutSubviews();
    }
    forEachChild(subviews_, [](View& sub) { sub.layoutIfNeeded(); });
}

void View::sizeToFit() {
    Size s = sizeThatFits(bounds().size);
    Rect f = frame();
    setFrame({f.origin, s});
}

void View::resizeSubviews(Size old) {
    setNeedsLayout();
    if (!autoresizesSubviews_) return;
    Size now = bounds().size;
    double dw = now.width - old.width, dh = now.height - old.height;
    // The change is shared among the flexible parts in proportion to their sizes.
    // Margins go negative while the parent is narrower than the child; the
    // shares still follow the proportions then, so growing back restores the
    // child where it was (an even split would move it for good).
    auto share = [](double delta, double& a, bool fa, double& b, bool fb, double& c, bool fc) {
        double total = (fa ? a : 0) + (fb ? b : 0) + (fc ? c : 0);
        int count = int(fa) + int(fb) + int(fc);
        if (count == 0) return;
        auto part = [&](double v) { return std::abs(total) > 1e-9 ? delta * v / total : delta / count; };
        double da = fa ? part(a) : 0, db = fb ? part(b) : 0, dc = fc ? part(c) : 0;
        a += da, b += db, c += dc;
    };
    auto subs = subviews_;
    for (auto& sub : subs) {
        unsigned m = sub->autoresizingMask_;
        if (m == AutoresizingNone) continue;
        Rect f = sub->frame();
        double left = f.minX(), width = f.size.width, right = old.width - f.maxX();
        double top = f.minY(), height = f.size.height, bottom = old.height - f.maxY();
        share(dw, left, m & AutoresizingFlexibleLeftMargin, width, m & AutoresizingFlexibleWidth, right,
              m & AutoresizingFlexibleRightMargin);
        share(dh, top, m & AutoresizingFlexibleTopMargin, height, m & AutoresizingFlexibleHeight, bottom,
              m & AutoresizingFlexibleBottomMargin);
        sub->setFrame({left, top, std::max(0.0, width), std::max(0.0, height)});
    }
}

// ---- drawing and hit testing

Ref<Color> View::tintColor() const {
    for (const View* v = this; v; v = v->superview_) {
        if (v->tintColor_) return v->tintColor_;
    }
    return Color::rgba(kDefaultTint[0], kDefaultTint[1], kDefaultTint[2]);
}

void View::setTintColor(Ref<Color> color) {
    tintColor_ = std::move(color);
    tintChanged();
}

void View::tintChanged() {
    Ref<View> keep(this);
    tintColorDidChange();
    forEachChild(subviews_, [](View& sub) {
        if (!sub.tintColor_) sub.tintChanged();
    });
}

void View::draw(cairo_t*, const Rect&) {}

Ref<Image> View::snapshotImage() {
    layoutIfNeeded();
    std::function<void(Layer&)> display = [&](Layer& l) {
        l.displayIfNeeded();
        for (const auto& sub : l.sublayers()) display(*sub);
    };
    display(*layer_);
    Window* w = window();
    double scale = w ? w->scale() : contentScaleFactor();
    double time = RunLoop::main().clock().now();
    Rect b = bounds();
    AffineTransform matrix =
        AffineTransform::translation(-b.origin.x, -b.origin.y).concat(AffineTransform::scale(scale, scale));
    return Image::draw(b.size, scale, [&](cairo_t* cr) { Compositor::paintAsShown(cr, *layer_, matrix, time); });
}

Ref<View> View::snapshotView() {
    auto view = make<ImageView>(snapshotImage());
    view->setFrame(frame());
    return view;
}

bool View::pointInside(Point p) const { return bounds().contains(p); }

View* View::hitTest(Point p) {
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01 || !pointInside(p)) return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View* sub = it->get();
        // One step down from this view's space: converting through the window
        // would walk to the root and back for every view on the way down.
        const auto down = sub->layer_->transformToSuperlayer().inverted();
        if (View* hit = sub->hitTest(down ? down->apply(p) : Point{})) return hit;
    }
    return this;
}

// ---- touches

void View::addGestureRecognizer(const Ref<GestureRecognizer>& recognizer) {
    if (!recognizer || recognizer->view_ == this) return;
    if (recognizer->view_) recognizer->view_->removeGestureRecognizer(recognizer.get());
    recognizer->view_ = this;
    gestureRecognizers_.push_back(recognizer);
    recognizer->didAttachToView();
}

void View::removeGestureRecognizer(GestureRecognizer* recognizer) {
    auto it = std::find_if(gestureRecognizers_.begin(), gestureRecognizers_.end(),
                           [&](const auto& r) { return r.get() == recognizer; });
    if (it == gestureRecognizers_.end()) return;
    recognizer->view_ = nullptr;
    gestureRecognizers_.erase(it);
}

void View::touchesBegan(const Touches& t, const TouchEvent& e) {
    if (superview_) superview_->touchesBegan(t, e);
}
void View::touchesMoved(const Touches& t, const TouchEvent& e) {
    if (superview_) superview_->touchesMoved(t, e);
}
void View::touchesEnded(const Touches& t, const TouchEvent& e) {
    if (superview_) superview_->touchesEnded(t, e);
}
void View::touchesCancelled(const Touches& t, const TouchEvent& e) {
    if (superview_) superview_->touchesCancelled(t, e);
}

// ---- animation

void View::animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
    if (duration <= 0 && delay <= 0) {
        Transaction::begin();
        Transaction::setDisableActions(true);
        if (animations) animations();
        Transaction::commit();
        if (completion) completion(true);
        return;
    }
    ViewAnimationContext context;
    context.duration = std::max(0.0, duration);
    context.delay = std::max(0.0, delay);
    switch (options & (3u << 16)) {
    case ViewAnimationCurveEaseIn:
        context.curve = TimingCurve::easeIn();
        break;
    case ViewAnimationCurveEaseOut:
        context.curve = TimingCurve::easeOut();
        break;
    case ViewAnimationCurveLinear:
        context.curve = TimingCurve::linear();
        break;
    default:
        context.curve = TimingCurve::easeInEaseOut();
        break;
    }
    context.beginFromCurrentState = (options & ViewAnimationBeginFromCurrentState) != 0;
    Transaction::beginViewAnimation(context, std::move(completion));
    if (animations) animations();
    Transaction::commit();
}

}  // namespace mixlo
