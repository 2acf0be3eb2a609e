// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/Turntable/MXLoadingAnimationLayer.h"

#include <algorithm>
#include <numbers>

#include "platform/ui/Transaction.h"

namespace mixlo {

namespace {
constexpr int kSpokes = 24;
constexpr double kStep = std::numbers::pi / 12;  // 15°
constexpr double kInterval = 0.04;
}  // namespace

MIXLO_DEFINE_CLASS(MXLoadingAnimationLayer, Layer) { builder.mainThreadOnly(); }

MXLoadingAnimationLayer::MXLoadingAnimationLayer() { setAction("transform", nullptr); }

MXLoadingAnimationLayer::~MXLoadingAnimationLayer() {
    if (timer_) timer_->invalidate();
}

void MXLoadingAnimationLayer::setHidden(bool hidden) {
    if (hidden == isHidden()) return;
    if (timer_) {
        timer_->invalidate();
        timer_ = nullptr;
    }
    if (!hidden) {
        position_ = 12;
        if (!viewInitialised_) setNeedsDisplay();
        // The timer holds the layer weakly: a spinner whose tree goes away
        // stops instead of stepping for ever.
        WeakRef<MXLoadingAnimationLayer> weak(this);
        timer_ = Timer::scheduledTimer(kInterval, true, [weak](Timer& timer) {
            Ref<MXLoadingAnimationLayer> self = weak.lock();
            if (!self || self->isHidden() || !self->superlayer()) {
                timer.invalidate();
                return;
            }
            self->advancePosition();
        });
        advancePosition();
        Transaction::flush();
    }
    Layer::setHidden(hidden);
}

void MXLoadingAnimationLayer::advancePosition() {
    position_ = (position_ + 1) % kSpokes;
    setTransform(AffineTransform::rotation(position_ * kStep));
}

void MXLoadingAnimationLayer::drawInContext(cairo_t* cr) {
    const Rect b = bounds();
    const double size = std::min(b.size.width, b.size.height);
    cairo_save(cr);
    cairo_translate(cr, b.size.width / 2, b.size.height / 2);
    cairo_set_line_width(cr, 0.03 * size);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < kSpokes; ++k) {
        const double grey = k * 0.82 / kSpokes;
        cairo_set_source_rgba(cr, grey, grey, grey, 0.7);
        cairo_move_to(cr, 0, 0.28 * size);
        cairo_line_to(cr, 0, 0.41 * size);
        cairo_stroke(cr);
        cairo_rotate(cr, kStep);
    }
    cairo_restore(cr);
    viewInitialised_ = true;
}

}  // namespace mixlo
