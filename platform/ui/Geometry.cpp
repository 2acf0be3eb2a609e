// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mixlo {

Rect Rect::intersection(const Rect& other) const {
    double x0 = std::max(minX(), other.minX()), y0 = std::max(minY(), other.minY());
    double x1 = std::min(maxX(), other.maxX()), y1 = std::min(maxY(), other.maxY());
    if (!(x1 > x0) || !(y1 > y0)) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::unionWith(const Rect& other) const {
    if (isEmpty()) return other;
    if (other.isEmpty()) return *this;
    double x0 = std::min(minX(), other.minX()), y0 = std::min(minY(), other.minY());
    double x1 = std::max(maxX(), other.maxX()), y1 = std::max(maxY(), other.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::inset(const EdgeInsets& e) const {
    return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom};
}

Rect Rect::integral() const {
    if (isEmpty()) return {};
    // A hair of tolerance keeps 9.9999999 from growing a whole pixel.
    constexpr double eps = 1e-6;
    double x0 = std::floor(minX() + eps), y0 = std::floor(minY() + eps);
    double x1 = std::ceil(maxX() - eps), y1 = std::ceil(maxY() - eps);
    return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::rotation(double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

std::optional<AffineTransform> AffineTransform::inverted() const {
    double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return AffineTransform{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    std::array<Point, 4> p{apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                           apply({r.maxX(), r.maxY()})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

TransformParts TransformParts::of(const AffineTransform& t) {
    TransformParts p;
    p.scaleX = std::hypot(t.a, t.b);
    p.angle = p.scaleX > 0 ? std::atan2(t.b, t.a) : 0.0;
    p.scaleY = p.scaleX > 0 ? (t.a * t.d - t.b * t.c) / p.scaleX : t.d;
    p.tx = t.tx;
    p.ty = t.ty;
    return p;
}

AffineTransform TransformParts::compose() const {
    AffineTransform t = AffineTransform::scale(scaleX, scaleY).concat(AffineTransform::rotation(angle));
    t.tx = tx;
    t.ty = ty;
    return t;
}

namespace {
double number(const Array& a, std::size_t i) { return i < a.size() ? a[i].doubleValue() : 0.0; }
}  // namespace

Point ValueTraits<Point>::fromValue(const Value& v) {
    const auto& a = v.arrayValue();
    return {number(a, 0), number(a, 1)};
}
Size ValueTraits<Size>::fromValue(const Value& v) {
    const auto& a = v.arrayValue();
    return {number(a, 0), number(a, 1)};
}
Rect ValueTraits<Rect>::fromValue(const Value& v) {
    const auto& a = v.arrayValue();
    return {number(a, 0), number(a, 1), number(a, 2), number(a, 3)};
}
EdgeInsets ValueTraits<EdgeInsets>::fromValue(const Value& v) {
    const auto& a = v.arrayValue();
    return {number(a, 0), number(a, 1), number(a, 2), number(a, 3)};
}
AffineTransform ValueTraits<AffineTransform>::fromValue(const Value& v) {
    const auto& a = v.arrayValue();
    if (a.size() < 6) return {};
    return {number(a, 0), number(a, 1), number(a, 2), number(a, 3), number(a, 4), number(a, 5)};
}

}  // namespace mixlo
