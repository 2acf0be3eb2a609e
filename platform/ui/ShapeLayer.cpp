// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ShapeLayer.h"

#include <algorithm>

namespace mixlo {

MIXLO_DEFINE_CLASS(ShapeLayer, Layer) {
    builder.mainThreadOnly()
        .property("strokeColor", &ShapeLayer::strokeColor, &ShapeLayer::setStrokeColor)
        .property("fillColor", &ShapeLayer::fillColor, &ShapeLayer::setFillColor)
        .property("lineWidth", &ShapeLayer::lineWidth, &ShapeLayer::setLineWidth)
        .property("strokeStart", &ShapeLayer::strokeStart, &ShapeLayer::setStrokeStart)
        .property("strokeEnd", &ShapeLayer::strokeEnd, &ShapeLayer::setStrokeEnd);
}

void ShapeLayer::setPath(Path path) {
    path_ = std::move(path);
    markChanged();
}

void ShapeLayer::setStrokeColor(Ref<Color> color) {
    strokeColor_ = std::move(color);
    markChanged();
}

void ShapeLayer::setFillColor(Ref<Color> color) {
    fillColor_ = std::move(color);
    markChanged();
}

void ShapeLayer::setLineWidth(double width) {
    width = std::max(0.0, width);
    if (width == lineWidth_) return;
    lineWidth_ = width;
    markChanged();
}

void ShapeLayer::setStrokeStart(double share) {
    share = std::clamp(share, 0.0, 1.0);
    if (share == strokeStart_) return;
    strokeStart_ = share;
    markChanged();
}

void ShapeLayer::setStrokeEnd(double share) {
    share = std::clamp(share, 0.0, 1.0);
    if (share == strokeEnd_) return;
    strokeEnd_ = share;
    markChanged();
}

void ShapeLayer::paintVectorContents(cairo_t* cr) const {
    if (path_.isEmpty()) return;
    cairo_save(cr);
    if (fillColor_ && fillColor_->alpha() > 0) {
        cairo_new_path(cr);
        path_.addTo(cr);
        cairo_set_source_rgba(cr, fillColor_->red(), fillColor_->green(), fillColor_->blue(), fillColor_->alpha());
        cairo_fill(cr);
    }
    if (strokeColor_ && strokeColor_->alpha() > 0 && lineWidth_ > 0 && strokeEnd_ > strokeStart_) {
        cairo_new_path(cr);
        path_.addTo(cr, strokeStart_, strokeEnd_);
        cairo_set_source_rgba(cr, strokeColor_->red(), strokeColor_->green(), strokeColor_->blue(),
                              strokeColor_->alpha());
        cairo_set_line_width(cr, lineWidth_);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}  // namespace mixlo
