// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Layer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

#include "platform/runtime/RunLoop.h"
#include "platform/ui/ChildList.h"
#include "platform/ui/Transaction.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(Layer, Object) {
    builder.mainThreadOnly()
        .property("position", &Layer::position, &Layer::setPosition)
        .property("bounds", &Layer::bounds, &Layer::setBounds)
        .property("anchorPoint", &Layer::anchorPoint, &Layer::setAnchorPoint)
        .property("transform", &Layer::transform, &Layer::setTransform)
        .property("frame", &Layer::frame, &Layer::setFrame)
        .property("opacity", &Layer::opacity, &Layer::setOpacity)
        .property("hidden", &Layer::isHidden, &Layer::setHidden)
        .property("opaque", &Layer::isOpaque, &Layer::setOpaque)
        .property("backgroundColor", &Layer::backgroundColor, &Layer::setBackgroundColor)
        .property("borderColor", &Layer::borderColor, &Layer::setBorderColor)
        .property("borderWidth", &Layer::borderWidth, &Layer::setBorderWidth)
        .property("cornerRadius", &Layer::cornerRadius, &Layer::setCornerRadius)
        .property("masksToBounds", &Layer::masksToBounds, &Layer::setMasksToBounds)
        .property("contents", &Layer::contents, &Layer::setContents)
        .property("contentsScale", &Layer::contentsScale, &Layer::setContentsScale)
        .property("shadowColor", &Layer::shadowColor, &Layer::setShadowColor)
        .property("shadowOpacity", &Layer::shadowOpacity, &Layer::setShadowOpacity)
        .property("shadowRadius", &Layer::shadowRadius, &Layer::setShadowRadius)
        .property("shadowOffset", &Layer::shadowOffset, &Layer::setShadowOffset)
        .property(
            "shadowPath", [](Layer& l) { return l.shadowPath() ? toValue(*l.shadowPath()) : Value(); },
            [](Layer& l, const Value& v) {
                l.setShadowPath(v.isNil() ? std::nullopt : std::optional(ValueTraits<Rect>::fromValue(v)));
            })
        .property("shouldRasterize", &Layer::shouldRasterize, &Layer::setShouldRasterize)
        .property("rasterizationScale", &Layer::rasterizationScale, &Layer::setRasterizationScale);
}

namespace {
std::atomic<std::uint64_t> layersMade{0};
}  // namespace

Layer::Layer() { layersMade.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t Layer::instancesMade() { return layersMade.load(std::memory_order_relaxed); }

Layer::~Layer() {
    for (auto& sub : sublayers_) sub->superlayer_ = nullptr;
    if (backing_) cairo_surface_destroy(backing_);
    // Freed mid-animation, its animations can never end on a frame: they end
    // unfinished, so a completion (and the group waiting for them) still runs
    // once. On the next turn, so that no completion runs inside this destructor.
    std::vector<Ref<BasicAnimation>> unended;
    for (auto& a : animations_)
        if (!a->done_ && (a->completion_ || a->group_)) unended.push_back(a);
    if (!unended.empty())
        RunLoop::main().dispatchAsync([unended = std::move(unended)] {
            for (const auto& a : unended) a->finish(false);
        });
}

bool Layer::isAnimatableKey(std::string_view key) {
    return key == "position" || key == "bounds" || key == "opacity" || key == "transform" || key == "backgroundColor" ||
           key == "borderWidth" || key == "cornerRadius" || key == "shadowOpacity";
}

// ---- animatable values

AnimatableValue Layer::currentValue(std::string_view key, const LayerState& s) const {
    AnimatableValue v;
    if (key == "position") {
        v.c = {s.position.x, s.position.y};
        v.count = 2;
    } else if (key == "bounds") {
        v.c = {s.bounds.origin.x, s.bounds.origin.y, s.bounds.size.width, s.bounds.size.height};
        v.count = 4;
    } else if (key == "transform") {
        auto p = TransformParts::of(s.transform);
        v.c = {p.scaleX, p.scaleY, p.angle, p.tx, p.ty};
        v.count = 5;
    } else if (key == "backgroundColor") {
        const auto& c = s.backgroundColor;
        if (c) v.c = {c->red(), c->green(), c->blue(), c->alpha()};
        v.count = 4;
    } else {
        v.c[0] = key == "opacity"         ? s.opacity
                 : key == "borderWidth"   ? s.borderWidth
                 : key == "shadowOpacity" ? s.shadowOpacity
                                          : s.cornerRadius;
        v.count = 1;
    }
    return v;
}

void Layer::applyValue(std::string_view key, const AnimatableValue& v, LayerState& s) {
    if (key == "position") {
        s.position = {v.c[0], v.c[1]};
    } else if (key == "bounds") {
        s.bounds = {v.c[0], v.c[1], v.c[2], v.c[3]};
    } else if (key == "transform") {
        s.transform = TransformParts{v.c[0], v.c[1], v.c[2], v.c[3], v.c[4]}.compose();
    } else if (key == "backgroundColor") {
        s.backgroundColor = Color::rgba(v.c[0], v.c[1], v.c[2], v.c[3]);
    } else if (key == "opacity") {
        s.opacity = v.c[0];
    } else if (key == "borderWidth") {
        s.borderWidth = v.c[0];
    } else if (key == "cornerRadius") {
        s.cornerRadius = v.c[0];
    } else if (key == "shadowOpacity") {
        s.shadowOpacity = v.c[0];
    }
}

AnimatableValue Layer::valueFromAnimationValue(std::string_view key, const Value& value) const {
    LayerState s = model_;
    if (key == "position") {
        s.position = ValueTraits<Point>::fromValue(value);
    } else if (key == "bounds") {
        s.bounds = ValueTraits<Rect>::fromValue(value);
    } else if (key == "transform") {
        s.transform = ValueTraits<AffineTransform>::fromValue(value);
    } else if (key == "backgroundColor") {
        s.backgroundColor = value.objectAs<Color>();
    } else if (key == "opacity") {
        s.opacity = value.doubleValue();
    } else if (key == "borderWidth") {
        s.borderWidth = value.doubleValue();
    } else if (key == "cornerRadius") {
        s.cornerRadius = value.doubleValue();
    } else if (key == "shadowOpacity") {
        s.shadowOpacity = value.doubleValue();
    }
    return currentValue(key, s);
}

namespace {
// A turn takes the short way round: 170° to -170° passes 180°, not 0°.
void shortestTurn(std::string_view key, const AnimatableValue& from, AnimatableValue& to) {
    if (key != "transform") return;
    constexpr double pi = std::numbers::pi;
    while (to.c[2] - from.c[2] > pi) to.c[2] -= 2 * pi;
    while (to.c[2] - from.c[2] < -pi) to.c[2] += 2 * pi;
}
bool same(const AnimatableValue& a, const AnimatableValue& b) {
    for (int i = 0; i < std::max(a.count, b.count); ++i) {
        if (a.c[i] != b.c[i]) return false;
    }
    return true;
}
}  // namespace

template <class Apply>
void Layer::changeAnimatable(std::string_view key, Apply apply) {
    double now = RunLoop::main().clock().now();
    AnimatableValue shown = currentValue(key, presentationState(now));
    AnimatableValue before = currentValue(key, model_);
    apply();
    markChanged();
    Transaction::ensureOpen();
    if (Transaction::disableActions()) return;
    auto action = actions_.find(key);
    if (action != actions_.end() && !action->second) return;

    double duration = 0, delay = 0;
    TimingCurve curve;
    AnimatableValue from = shown;
    if (viewLayer_) {
        const auto* context = Transaction::viewAnimation();
        if (!context) return;
        duration = context->duration;
        delay = context->delay;
        curve = context->curve;
        if (!context->beginFromCurrentState) from = before;
    } else {
        duration = Transaction::animationDuration();
        curve = Transaction::timingCurve();
        if (action != actions_.end()) {
            duration = action->second->duration();
            curve = action->second->curve();
        }
    }
    AnimatableValue to = currentValue(key, model_);
    if (duration <= 0 || (same(from, to) && !animationForKey(key))) return;

    auto animation = make<BasicAnimation>(std::string(key));
    animation->setDuration(duration);
    animation->setCurve(curve);
    animation->setBeginTime(delay);
    animation->showsFromBeforeStart_ = viewLayer_ && delay > 0;
    shortestTurn(key, from, to);
    animation->fromValue_ = from;
    animation->toValue_ = to;
    animation->key_ = std::string(key);
    removeAnimation(std::string(key));
    animations_.push_back(animation);
    Transaction::addAnimation(Ref<Layer>(this), animation);
}

// ---- properties

void Layer::setPosition(Point p) {
    if (p == model_.position) return;
    changeAnimatable("position", [&] { model_.position = p; });
}

void Layer::setBounds(const Rect& r) {
    if (r == model_.bounds) return;
    bool resized = r.size != model_.bounds.size;
    changeAnimatable("bounds", [&] { model_.bounds = r; });
    if (resized && needsDisplayOnBoundsChange_) setNeedsDisplay();
}

void Layer::setAnchorPoint(Point p) {
    if (p == anchorPoint_) return;
    anchorPoint_ = p;
    markChanged();
}

void Layer::setTransform(const AffineTransform& t) {
    if (t == model_.transform) return;
    changeAnimatable("transform", [&] { model_.transform = t; });
}

Rect Layer::frame() const { return transformToSuperlayer().applyToRect(model_.bounds); }

void Layer::setFrame(const Rect& r) {
    setBounds({model_.bounds.origin, r.size});
    setPosition({r.minX() + anchorPoint_.x * r.size.width, r.minY() + anchorPoint_.y * r.size.height});
}

void Layer::setOpacity(double o) {
    o = std::isnan(o) ? 0.0 : std::clamp(o, 0.0, 1.0);
    if (o == model_.opacity) return;
    changeAnimatable("opacity", [&] { model_.opacity = o; });
}

void Layer::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    markChanged();
}

void Layer::setOpaque(bool opaque) {
    if (opaque == opaque_) return;
    opaque_ = opaque;
    markChanged();
}

void Layer::setBackgroundColor(Ref<Color> color) {
    const auto& old = model_.backgroundColor;
    if (old == color || (old && color && old->equals(*color))) return;
    changeAnimatable("backgroundColor", [&] { model_.backgroundColor = std::move(color); });
}

void Layer::setBorderColor(Ref<Color> color) {
    borderColor_ = std::move(color);
    markChanged();
}

void Layer::setBorderWidth(double w) {
    if (w == model_.borderWidth) return;
    changeAnimatable("borderWidth", [&] { model_.borderWidth = std::max(0.0, w); });
}

void Layer::setCornerRadius(double r) {
    if (r == model_.cornerRadius) return;
    changeAnimatable("cornerRadius", [&] { model_.cornerRadius = std::max(0.0, r); });
}

void Layer::setMasksToBounds(bool on) {
    if (on == masksToBounds_) return;
    masksToBounds_ = on;
    markChanged();
}

void Layer::setShadowColor(Ref<Color> color) {
    shadowColor_ = std::move(color);
    markChanged();
}

void Layer::setShadowOpacity(double opacity) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == model_.shadowOpacity) return;
    changeAnimatable("shadowOpacity", [&] { model_.shadowOpacity = opacity; });
}

void Layer::setShadowRadius(double radius) {
    radius = std::max(0.0, radius);
    if (radius == shadowRadius_) return;
    shadowRadius_ = radius;
    markChanged();
}

void Layer::setShadowOffset(Size offset) {
    if (offset == shadowOffset_) return;
    shadowOffset_ = offset;
    markChanged();
}

void Layer::setShadowPath(std::optional<Rect> rect, double cornerRadius) {
    shadowPath_ = rect;
    shadowPathCornerRadius_ = std::max(0.0, cornerRadius);
    markChanged();
}

Rect Layer::shadowBounds(const LayerState& shown) const { return hasShadow(shown) ? shadowArea(shown.bounds) : Rect{}; }

Rect Layer::shadowArea(const Rect& bounds) const {
    Rect shape = shadowPath_ ? shadowPath_->unionWith(bounds) : bounds;
    return shape.offsetBy(shadowOffset_.width, shadowOffset_.height).insetBy(-shadowRadius_, -shadowRadius_);
}

void Layer::setContents(Ref<Image> image) {
    if (image == contents_) return;
    contents_ = std::move(image);
    markChanged();
}

void Layer::setContentsGravity(ContentsGravity g) {
    if (g == gravity_) return;
    gravity_ = g;
    markChanged();
}

void Layer::setContentsScale(double s) {
    if (!(s > 0) || s == contentsScale_) return;
    contentsScale_ = s;
    if (backing_) setNeedsDisplay();
    markChanged();
}

// ---- drawing

void Layer::setNeedsDisplay() {
    needsDisplay_ = true;
    markChanged();
}

void Layer::displayIfNeeded() {
    if (!needsDisplay_) return;
    needsDisplay_ = false;
    const Rect& b = model_.bounds;
    int w = static_cast<int>(std::ceil(b.size.width * contentsScale_ - 1e-9));
    int h = static_cast<int>(std::ceil(b.size.height * contentsScale_ - 1e-9));
    if (backing_ && (w != cairo_image_surface_get_width(backing_) || h != cairo_image_surface_get_height(backing_))) {
        cairo_surface_destroy(backing_);
        backing_ = nullptr;
    }
    textRuns_.clear();
    if (w <= 0 || h <= 0 || w > Image::kMaxSide || h > Image::kMaxSide) return;
    if (!backing_) backing_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(backing_);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_scale(cr, contentsScale_, contentsScale_);
    cairo_translate(cr, -b.origin.x, -b.origin.y);
    LayerHost* shownBy = host();
    textRunsRecorded_ = shownBy && shownBy->recordsTextRuns();
    if (textRunsRecorded_) TextRunRecorder::attach(cr, &textRuns_);
    drawInContext(cr);
    cairo_destroy(cr);
    // Recorded in backing pixels: back to bounds coordinates.
    for (auto& run : textRuns_) {
        const Rect& r = run.box;
        run.box = {b.origin.x + r.minX() / contentsScale_, b.origin.y + r.minY() / contentsScale_,
                   r.size.width / contentsScale_, r.size.height / contentsScale_};
    }
    cairo_surface_flush(backing_);
    markChanged();
}

void Layer::drawInContext(cairo_t*) {}

// ---- tree

void Layer::addSublayer(const Ref<Layer>& layer) { insertSublayer(layer, sublayers_.size()); }

void Layer::insertSublayer(const Ref<Layer>& layer, std::size_t index) {
    if (!layer || layer.get() == this) return;
    Ref<Layer> keep = layer;
    if (layer->superlayer_) layer->removeFromSuperlayer();
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->superlayer_ = this;
    layer->markChanged();
}

void Layer::removeFromSuperlayer() {
    Layer* parent = superlayer_;
    if (!parent) return;
    Ref<Layer> keep(this);
    forgetComposited();
    auto& list = parent->sublayers_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    superlayer_ = nullptr;
}

void Layer::forgetComposited() {
    LayerHost* h = host();
    std::function<void(Layer&)> forget = [&](Layer& l) {
        if (h && l.composited_.visible) h->addDamage(l.composited_.box);
        l.composited_ = {};
        for (auto& sub : l.sublayers_) forget(*sub);
    };
    forget(*this);
    if (h) h->setNeedsFrame();
}

Layer* Layer::rootLayer() {
    Layer* l = this;
    while (l->superlayer_) l = l->superlayer_;
    return l;
}

LayerHost* Layer::host() { return rootLayer()->host_; }

void Layer::requestFrame() {
    if (LayerHost* h = host()) h->setNeedsFrame();
}

void Layer::markChanged() {
    changed_ = true;
    if (LayerHost* h = host()) h->setNeedsFrame();
}

// ---- animations

void Layer::addAnimation(const Ref<BasicAnimation>& animation, const std::string& key) {
    if (!animation || !isAnimatableKey(animation->keyPath())) return;
    double now = RunLoop::main().clock().now();
    const std::string& path = animation->keyPath();
    animation->fromValue_ = animation->from() ? valueFromAnimationValue(path, *animation->from())
                                              : currentValue(path, presentationState(now));
    animation->toValue_ = animation->to() ? valueFromAnimationValue(path, *animation->to())
                                          : currentValue(path, model_);
    shortestTurn(path, animation->fromValue_, animation->toValue_);
    removeAnimation(key);
    animation->key_ = key;
    animations_.push_back(animation);
    Transaction::addAnimation(Ref<Layer>(this), animation);
    markChanged();
}

void Layer::removeAnimation(const std::string& key) {
    if (key.empty()) return;
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](const auto& a) { return a->key_ == key; });
    if (it == animations_.end()) return;
    Ref<BasicAnimation> gone = *it;
    animations_.erase(it);
    markChanged();
    gone->finish(false);
}

void Layer::removeAllAnimations() {
    auto gone = std::move(animations_);
    animations_.clear();
    if (!gone.empty()) markChanged();
    for (auto& a : gone) a->finish(false);
}

bool Layer::hasRunningAnimations() const {
    return std::any_of(animations_.begin(), animations_.end(), [](const auto& a) { return !a->done_; });
}

Ref<BasicAnimation> Layer::animationForKey(std::string_view key) const {
    for (const auto& a : animations_) {
        if (a->key_ == key) return a;
    }
    return nullptr;
}

void Layer::finishAnimations(double time) {
    Ref<Layer> keep(this);
    std::vector<Ref<BasicAnimation>> ended;
    for (const auto& a : animations_) {
        if (!a->done_ && a->startTime_ && time >= *a->startTime_ + a->activeDuration()) ended.push_back(a);
    }
    if (!ended.empty()) {
        std::erase_if(animations_, [&](const Ref<BasicAnimation>& a) {
            return a->removedOnCompletion() && std::find(ended.begin(), ended.end(), a) != ended.end();
        });
        markChanged();
        for (auto& a : ended) a->finish(true);
    }
    forEachChild(sublayers_, [time](Layer& sub) { sub.finishAnimations(time); });
}

LayerState Layer::presentationState(double time) const {
    LayerState s = model_;
    for (const auto& a : animations_) {
        auto p = a->progressAt(time);
        if (!p) continue;
        applyValue(a->keyPath(), AnimatableValue::interpolate(a->fromValue_, a->toValue_, *p), s);
    }
    return s;
}

Ref<Layer> Layer::presentationLayer() const {
    auto copy = make<Layer>();
    copy->model_ = presentationState(RunLoop::main().clock().now());
    copy->anchorPoint_ = anchorPoint_;
    copy->hidden_ = hidden_;
    copy->opaque_ = opaque_;
    copy->masksToBounds_ = masksToBounds_;
    copy->borderColor_ = borderColor_;
    copy->contents_ = contents_;
    copy->gravity_ = gravity_;
    copy->contentsScale_ = contentsScale_;
    return copy;
}

// ---- coordinates

AffineTransform Layer::transformToSuperlayer(const LayerState& s) const {
    double ax = s.bounds.origin.x + anchorPoint_.x * s.bounds.size.width;
    double ay = s.bounds.origin.y + anchorPoint_.y * s.bounds.size.height;
    return AffineTransform::translation(-ax, -ay)
        .concat(s.transform)
        .concat(AffineTransform::translation(s.position.x, s.position.y));
}

AffineTransform Layer::transformToRoot() const {
    AffineTransform m;
    for (const Layer* l = this; l->superlayer_; l = l->superlayer_) m = m.concat(l->transformToSuperlayer());
    return m;
}

Point Layer::convertPoint(Point p, const Layer* to) const {
    Point inRoot = transformToRoot().apply(p);
    if (!to) return inRoot;
    auto back = to->transformToRoot().inverted();
    return back ? back->apply(inRoot) : Point{};
}

Rect Layer::convertRect(const Rect& r, const Layer* to) const {
    AffineTransform m = transformToRoot();
    if (to) {
        auto back = to->transformToRoot().inverted();
        if (!back) return {};
        m = m.concat(*back);
    }
    return m.applyToRect(r);
}

}  // namespace mixlo
