// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mixlo {

namespace {

Point onArc(Point c, double r, double a) { return {c.x + r * std::cos(a), c.y + r * std::sin(a)}; }
double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }
Point between(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

}  // namespace

void Path::moveTo(Point p) { elements_.push_back({Kind::Move, p}); }
void Path::lineTo(Point p) { elements_.push_back({Kind::Line, p}); }
void Path::arc(Point center, double radius, double startAngle, double endAngle) {
    elements_.push_back({Kind::Arc, center, std::max(0.0, radius), startAngle, std::max(startAngle, endAngle)});
}
void Path::close() { elements_.push_back({Kind::Close, {}}); }

Path Path::roundedRect(const Rect& r, double radius) {
    constexpr double pi = std::numbers::pi;
    radius = std::clamp(radius, 0.0, std::min(r.size.width, r.size.height) / 2);
    Path p;
    p.elements_.reserve(10);
    p.moveTo({r.midX(), r.minY()});
    p.arc({r.maxX() - radius, r.minY() + radius}, radius, -pi / 2, 0);
    p.arc({r.maxX() - radius, r.maxY() - radius}, radius, 0, pi / 2);
    p.arc({r.minX() + radius, r.maxY() - radius}, radius, pi / 2, pi);
    p.arc({r.minX() + radius, r.minY() + radius}, radius, pi, 3 * pi / 2);
    p.close();
    return p;
}

double Path::length() const {
    double total = 0;
    Point current, subpathStart;
    for (const auto& e : elements_) {
        switch (e.kind) {
        case Kind::Move:
            current = subpathStart = e.point;
            break;
        case Kind::Line:
            total += distance(current, e.point);
            current = e.point;
            break;
        case Kind::Arc:
            total += distance(current, onArc(e.point, e.radius, e.start)) + e.radius * (e.end - e.start);
            current = onArc(e.point, e.radius, e.end);
            break;
        case Kind::Close:
            total += distance(current, subpathStart);
            current = subpathStart;
            break;
        }
    }
    return total;
}

void Path::addTo(cairo_t* cr, double from, double to) const {
    from = std::clamp(from, 0.0, 1.0);
    to = std::clamp(to, 0.0, 1.0);
    if (to <= from) return;
    const double total = length();
    const bool whole = from <= 0 && to >= 1;
    const double a = from * total, b = to * total;
    double walked = 0;
    bool drawing = false;
    Point current, subpathStart;
    // A straight piece from p to q of length len starting at `walked`.
    auto line = [&](Point p, Point q) {
        const double len = distance(p, q);
        const double s = std::max(a, walked), t = std::min(b, walked + len);
        if (t > s || (whole && len == 0)) {
            Point ps = len > 0 ? between(p, q, (s - walked) / len) : p;
            Point pt = len > 0 ? between(p, q, (t - walked) / len) : q;
            if (!drawing) cairo_move_to(cr, ps.x, ps.y);
            cairo_line_to(cr, pt.x, pt.y);
            drawing = true;
        }
        walked += len;
    };
    auto arc = [&](const Element& e) {
        const double len = e.radius * (e.end - e.start);
        const double s = std::max(a, walked), t = std::min(b, walked + len);
        if (t > s && e.radius > 0) {
            const double a0 = e.start + (s - walked) / e.radius, a1 = e.start + (t - walked) / e.radius;
            if (!drawing) {
                Point p0 = onArc(e.point, e.radius, a0);
                cairo_move_to(cr, p0.x, p0.y);
            }
            cairo_arc(cr, e.point.x, e.point.y, e.radius, a0, a1);
            drawing = true;
        }
        walked += len;
    };
    for (const auto& e : elements_) {
        switch (e.kind) {
        case Kind::Move:
            current = subpathStart = e.point;
            drawing = false;
            break;
        case Kind::Line:
            line(current, e.point);
            current = e.point;
            break;
        case Kind::Arc:
            line(current, onArc(e.point, e.radius, e.start));
            arc(e);
            current = onArc(e.point, e.radius, e.end);
            break;
        case Kind::Close:
            line(current, subpathStart);
            if (whole && drawing) cairo_close_path(cr);
            current = subpathStart;
            drawing = false;
            break;
        }
    }
}

}  // namespace mixlo
