// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Compositor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/ChildList.h"
#include "platform/ui/LayerShadow.h"
#include "platform/ui/OpaqueSurface.h"

namespace mixlo {

namespace {

cairo_matrix_t toCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

void roundedRect(cairo_t* cr, const Rect& r, double radius) {
    radius = std::min({radius, r.size.width / 2, r.size.height / 2});
    if (radius <= 0) {
        cairo_rectangle(cr, r.minX(), r.minY(), r.size.width, r.size.height);
        return;
    }
    constexpr double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -pi / 2, 0);
    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, pi / 2);
    cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, pi / 2, pi);
    cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// Where contents of `content` points land in `bounds` under a gravity.
Rect contentsRect(ContentsGravity g, const Rect& b, Size content) {
    double w = content.width, h = content.height;
    switch (g) {
    case ContentsGravity::Resize:
        return b;
    case ContentsGravity::ResizeAspect:
    case ContentsGravity::ResizeAspectFill: {
        if (w <= 0 || h <= 0) return {};
        double sx = b.size.width / w, sy = b.size.height / h;
        double s = g == ContentsGravity::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
        return {b.midX() - w * s / 2, b.midY() - h * s / 2, w * s, h * s};
    }
    default:
        break;
    }
    double x = b.midX() - w / 2, y = b.midY() - h / 2;
    switch (g) {
    case ContentsGravity::Top:
        y = b.minY();
        break;
    case ContentsGravity::Bottom:
        y = b.maxY() - h;
        break;
    case ContentsGravity::Left:
        x = b.minX();
        break;
    case ContentsGravity::Right:
        x = b.maxX() - w;
        break;
    case ContentsGravity::TopLeft:
        x = b.minX(), y = b.minY();
        break;
    case ContentsGravity::TopRight:
        x = b.maxX() - w, y = b.minY();
        break;
    case ContentsGravity::BottomLeft:
        x = b.minX(), y = b.maxY() - h;
        break;
    case ContentsGravity::BottomRight:
        x = b.maxX() - w, y = b.maxY() - h;
        break;
    default:
        break;
    }
    return {x, y, w, h};
}

void paintSurface(cairo_t* cr, cairo_surface_t* surface, const Rect& dest) {
    int pw = cairo_image_surface_get_width(surface), ph = cairo_image_surface_get_height(surface);
    if (dest.isEmpty() || pw <= 0 || ph <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, dest.minX(), dest.minY());
    cairo_scale(cr, dest.size.width / pw, dest.size.height / ph);
    // Shown pixel for pixel (neither scaled nor turned), the picture lands on
    // whole device pixels: a fractional position (a list coasting) would
    // otherwise resample every pixel of it, several times the cost of a copy.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy == 0 && m.yx == 0 && std::abs(m.xx - 1) < 1e-9 && std::abs(m.yy - 1) < 1e-9) {
        cairo_matrix_init_translate(&m, std::round(m.x0), std::round(m.y0));
        cairo_set_matrix(cr, &m);
    }
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    // An opaque picture covers what lies below: replacing it (a copy where it
    // lands pixel for pixel) gives what blending over it would, edges too.
    if (isMarkedOpaque(surface)) cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, 0, 0, pw, ph);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A layer's own pictures in bounds b: its contents image placed by its
// gravity, then the backing its view drew.
void paintContents(cairo_t* cr, const Layer& layer, const Rect& b) {
    if (const auto& image = layer.contents(); image && image->surface()) {
        Size natural{image->pixelWidth() / layer.contentsScale(), image->pixelHeight() / layer.contentsScale()};
        paintSurface(cr, image->surface(), contentsRect(layer.contentsGravity(), b, natural));
    }
    if (cairo_surface_t* backing = layer.backing()) paintSurface(cr, backing, b);
    layer.paintVectorContents(cr);
}

// Paints one layer with the state it shows and its matrix to device pixels:
// background, contents or backing (when `own`), the sublayers, the border,
// all blended as one picture below full opacity. Shared by frames and snapshots.
template <class Sublayers>
void paintLayer(cairo_t* cr, const Layer& layer, const LayerState& s, const AffineTransform& matrix, bool own,
                Sublayers&& paintSublayers) {
    const Rect& b = s.bounds;
    cairo_save(cr);
    cairo_matrix_t m = toCairo(matrix);
    cairo_set_matrix(cr, &m);
    // Below full opacity a layer and its sublayers blend as one picture.
    bool group = s.opacity < 1;
    if (group) cairo_push_group(cr);
    if (own && layer.hasShadow(s)) {
        paintLayerShadow(cr, layer, s.shadowOpacity, b, matrix, [&](cairo_t* m) {
            if (const auto& path = layer.shadowPath()) {
                roundedRect(m, *path, layer.shadowPathCornerRadius());
                cairo_fill(m);
                return;
            }
            if (const auto& bg = s.backgroundColor; bg && bg->alpha() > 0) {
                roundedRect(m, b, s.cornerRadius);
                cairo_fill(m);
            }
            paintContents(m, layer, b);
        });
    }
    if (own) {
        if (const auto& bg = s.backgroundColor; bg && bg->alpha() > 0) {
            cairo_set_source_rgba(cr, bg->red(), bg->green(), bg->blue(), bg->alpha());
            roundedRect(cr, b, s.cornerRadius);
            cairo_fill(cr);
        }
    }
    if (layer.masksToBounds()) {
        roundedRect(cr, b, s.cornerRadius);
        cairo_clip(cr);
    }
    if (own) paintContents(cr, layer, b);
    paintSublayers();
    if (double w = s.borderWidth; w > 0 && layer.borderColor() && own) {
        cairo_set_matrix(cr, &m);
        const auto& bc = layer.borderColor();
        cairo_set_source_rgba(cr, bc->red(), bc->green(), bc->blue(), bc->alpha());
        cairo_set_line_width(cr, w);
        roundedRect(cr, b.insetBy(w / 2, w / 2), std::max(0.0, s.cornerRadius - w / 2));
        cairo_stroke(cr);
    }
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, s.opacity);
    }
    cairo_restore(cr);
}

}  // namespace

Compositor::Compositor(Size points, double scale) : size_(points), scale_(scale) { resize(points, scale); }

Compositor::~Compositor() {
    if (root_ && root_->host() == this) root_->setHost(nullptr);
    if (frame_) cairo_surface_destroy(frame_);
}

void Compositor::setRootLayer(Layer* root) {
    if (root_) root_->setHost(nullptr);
    root_ = root;
    if (root_) root_->setHost(this);
    addDamage({0, 0, double(pixelWidth()), double(pixelHeight())});
}

int Compositor::pixelWidth() const { return frame_ ? cairo_image_surface_get_width(frame_) : 0; }
int Compositor::pixelHeight() const { return frame_ ? cairo_image_surface_get_height(frame_) : 0; }

void Compositor::resize(Size points, double scale) {
    size_ = points;
    scale_ = scale > 0 ? scale : 1.0;
    int w = std::max(1, static_cast<int>(std::lround(points.width * scale_)));
    int h = std::max(1, static_cast<int>(std::lround(points.height * scale_)));
    if (frame_) cairo_surface_destroy(frame_);
    frame_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    damage_.clear();
    addDamage({0, 0, double(w), double(h)});
}

void Compositor::setNeedsFrame() {
    needsFrame_ = true;
    if (frameRequest_) frameRequest_();
}

void Compositor::addDamage(const Rect& pixels) {
    Rect r = pixels.integral().intersection({0, 0, double(pixelWidth()), double(pixelHeight())});
    if (r.isEmpty()) return;
    for (const auto& d : damage_) {
        if (d.intersection(r) == r) return;  // already covered
    }
    damage_.push_back(r);
    if (!rendering_) setNeedsFrame();  // damage found while composing is drawn by this frame
}

bool Compositor::touchesDamage(const Rect& box) const {
    if (!box.intersects(damageBounds_)) return false;
    return std::any_of(damage_.begin(), damage_.end(), [&](const Rect& d) { return d.intersects(box); });
}

void Compositor::update(Layer& layer, const AffineTransform& parentMatrix, bool parentMoved, bool parentVisible,
                        double time) {
    auto& c = layer.composited();
    LayerState shown = layer.presentationState(time);
    bool running = layer.hasRunningAnimations();
    animating_ = animating_ || running;
    bool visible = parentVisible && !layer.isHidden() && shown.opacity > 0;
    AffineTransform matrix = layer.transformToSuperlayer(shown).concat(parentMatrix);
    Rect box = visible ? matrix.applyToRect(shown.bounds).integral() : Rect{};
    if (visible && layer.hasShadow(shown))
        box = box.unionWith(matrix.applyToRect(layer.shadowBounds(shown)).integral());
    bool changed = layer.takeChanged() || running;
    bool moved = parentMoved || matrix != c.matrix || shown.opacity != c.opacity || visible != c.visible;
    if (changed || moved || box != c.box) {
        if (c.visible) addDamage(c.box);
        if (visible) addDamage(box);
    }
    c.box = box;
    c.subtreeBox = box;
    c.matrix = matrix;
    c.opacity = shown.opacity;
    c.visible = visible;
    c.shown = std::move(shown);
    forEachChild(layer.sublayers(), [&](Layer& sub) {
        update(sub, matrix, moved, visible, time);
        c.subtreeBox = c.subtreeBox.unionWith(sub.composited().subtreeBox);
    });
}

const std::vector<Rect>& Compositor::render(double time) {
    painted_.clear();
    paintCount_ = 0;
    animating_ = false;
    needsFrame_ = false;  // what changes from here on (completions included) asks again
    if (root_) {
        root_->finishAnimations(time);
        rendering_ = true;
        update(*root_, AffineTransform::scale(scale_, scale_), false, true, time);
        rendering_ = false;
    }
    if (damage_.size() > kMaxDamageRects) {
        Rect all;
        for (const auto& d : damage_) all = all.unionWith(d);
        damage_ = {all};
    }
    damageBounds_ = {};
    for (const auto& d : damage_) damageBounds_ = damageBounds_.unionWith(d);
    if (!damage_.empty()) {
        cairo_t* cr = cairo_create(frame_);
        for (const auto& d : damage_) cairo_rectangle(cr, d.minX(), d.minY(), d.size.width, d.size.height);
        cairo_clip(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        if (root_) paint(cr, *root_, time);
        cairo_destroy(cr);
        cairo_surface_flush(frame_);
    }
    // Swapped, not moved, so both lists keep their capacity from frame to frame.
    painted_.swap(damage_);
    damage_.clear();
    needsFrame_ = needsFrame_ || animating_;
    return painted_;
}

void Compositor::paint(cairo_t* cr, Layer& layer, double time) {
    const auto& c = layer.composited();
    if (!c.visible || !touchesDamage(c.subtreeBox)) return;
    ++paintCount_;
    paintLayer(cr, layer, c.shown, c.matrix, touchesDamage(c.box),
               [&] { forEachChild(layer.sublayers(), [&](Layer& sub) { paint(cr, sub, time); }); });
}

void Compositor::paintAsShown(cairo_t* cr, Layer& layer, const AffineTransform& matrix, double time) {
    LayerState shown = layer.presentationState(time);
    if (layer.isHidden() || !(shown.opacity > 0)) return;
    paintLayer(cr, layer, shown, matrix, true, [&] {
        for (const auto& sub : layer.sublayers()) {
            LayerState subShown = sub->presentationState(time);
            paintAsShown(cr, *sub, sub->transformToSuperlayer(subShown).concat(matrix), time);
        }
    });
}

void Compositor::setRecordsTextRuns(bool on) { recordsTextRuns_ = on; }

std::vector<TextRun> Compositor::visibleTextRuns() const {
    std::vector<TextRun> runs;
    if (root_) collectTextRuns(*root_, {0, 0, double(pixelWidth()), double(pixelHeight())}, 1, runs);
    return runs;
}

void Compositor::collectTextRuns(Layer& layer, const Rect& clip, double opacity, std::vector<TextRun>& runs) const {
    const auto& c = layer.composited();
    if (!c.visible) return;
    opacity *= c.shown.opacity;
    if (opacity < kMinimumVisibleOpacity) return;
    // A backing never shows beyond its bounds.
    Rect within = clip.intersection(c.matrix.applyToRect(c.shown.bounds));
    if (layer.backing()) {
        for (const auto& run : layer.textRuns()) {
            Rect box = c.matrix.applyToRect(run.box).intersection(within);
            if (box.isEmpty()) continue;
            TextRun shown = run;
            shown.box = box;
            shown.opacity = opacity;
            runs.push_back(std::move(shown));
        }
    }
    const Rect& inner = layer.masksToBounds() ? within : clip;
    if (inner.isEmpty()) return;
    for (const auto& sub : layer.sublayers()) collectTextRuns(*sub, inner, opacity, runs);
}

}  // namespace mixlo
