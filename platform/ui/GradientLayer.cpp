// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/GradientLayer.h"

#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(GradientLayer, Layer) {
    builder.mainThreadOnly().property("type", &GradientLayer::typeName, &GradientLayer::setTypeName);
}

void GradientLayer::setColors(std::vector<Ref<Color>> colors) {
    colors_ = std::move(colors);
    markChanged();
}

void GradientLayer::setLocations(std::vector<double> locations) {
    locations_ = std::move(locations);
    markChanged();
}

void GradientLayer::setStartPoint(Point point) {
    start_ = point;
    markChanged();
}

void GradientLayer::setEndPoint(Point point) {
    end_ = point;
    markChanged();
}

void GradientLayer::setType(Type type) {
    if (type == type_) return;
    type_ = type;
    markChanged();
}

void GradientLayer::paintVectorContents(cairo_t* cr) const {
    const Rect b = bounds();
    if (colors_.empty() || b.size.width <= 0 || b.size.height <= 0) return;
    const double w = b.size.width, h = b.size.height;
    const Point s{b.minX() + start_.x * w, b.minY() + start_.y * h};
    const Point e{b.minX() + end_.x * w, b.minY() + end_.y * h};
    cairo_pattern_t* pattern = nullptr;
    if (type_ == Type::Radial) {
        const double rx = std::abs(e.x - s.x), ry = std::abs(e.y - s.y);
        if (rx <= 0 && ry <= 0) return;
        // A unit circle stretched to the ellipse's radii; a zero radius takes the other.
        pattern = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, 1 / (rx > 0 ? rx : ry), 1 / (ry > 0 ? ry : rx));
        cairo_matrix_translate(&m, -s.x, -s.y);
        cairo_pattern_set_matrix(pattern, &m);
    } else {
        if (s.x == e.x && s.y == e.y) return;
        pattern = cairo_pattern_create_linear(s.x, s.y, e.x, e.y);
    }
    const bool placed = locations_.size() == colors_.size();
    const std::size_t n = colors_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Color* c = colors_[i].get();
        if (!c) continue;
        const double at = placed ? locations_[i] : n == 1 ? 0 : double(i) / double(n - 1);
        cairo_pattern_add_color_stop_rgba(pattern, at, c->red(), c->green(), c->blue(), c->alpha());
    }
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_save(cr);
    cairo_rectangle(cr, b.minX(), b.minY(), w, h);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
}

}  // namespace mixlo
