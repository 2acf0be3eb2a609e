// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "platform/runtime/ValueTraits.h"

namespace mixlo {

// Plane geometry in points; y grows downwards. Key-value coding carries each
// type as an array of numbers in the order of its fields.

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
    Rect(Point o, Size s) : origin(o), size(s) {}
    bool operator==(const Rect&) const = default;

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return !(size.width > 0) || !(size.height > 0); }
    // Half-open: the right and bottom edges are outside.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const Rect& other) const { return !intersection(other).isEmpty(); }
    Rect intersection(const Rect& other) const;  // empty (all zero) when they do not meet
    Rect unionWith(const Rect& other) const;     // an empty side is ignored
    Rect inset(const EdgeInsets& insets) const;
    Rect insetBy(double dx, double dy) const { return inset({dy, dx, dy, dx}); }
    Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    // The smallest rectangle on whole numbers that covers this one.
    Rect integral() const;
};

// A 2-D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const AffineTransform&) const = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Angle in radians; positive turns x towards y (clockwise on screen).
    static AffineTransform rotation(double angle);

    bool isIdentity() const { return *this == AffineTransform{}; }
    // This map followed by `then`.
    AffineTransform concat(const AffineTransform& then) const;
    std::optional<AffineTransform> inverted() const;  // none when singular
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Size applyToSize(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    Rect applyToRect(const Rect& r) const;  // the bounding box of the mapped corners
};

// An affine map split into parts that animate apart: scale, then rotation,
// then translation (shear is dropped).
struct TransformParts {
    double scaleX = 1, scaleY = 1, angle = 0, tx = 0, ty = 0;
    static TransformParts of(const AffineTransform& t);
    AffineTransform compose() const;
};

template <>
struct ValueTraits<Point> {
    static Value toValue(Point p) { return Value(Array{p.x, p.y}); }
    static Point fromValue(const Value& v);
};
template <>
struct ValueTraits<Size> {
    static Value toValue(Size s) { return Value(Array{s.width, s.height}); }
    static Size fromValue(const Value& v);
};
template <>
struct ValueTraits<Rect> {
    static Value toValue(const Rect& r) { return Value(Array{r.origin.x, r.origin.y, r.size.width, r.size.height}); }
    static Rect fromValue(const Value& v);
};
template <>
struct ValueTraits<EdgeInsets> {
    static Value toValue(const EdgeInsets& e) { return Value(Array{e.top, e.left, e.bottom, e.right}); }
    static EdgeInsets fromValue(const Value& v);
};
template <>
struct ValueTraits<AffineTransform> {
    static Value toValue(const AffineTransform& t) { return Value(Array{t.a, t.b, t.c, t.d, t.tx, t.ty}); }
    static AffineTransform fromValue(const Value& v);
};

}  // namespace mixlo
