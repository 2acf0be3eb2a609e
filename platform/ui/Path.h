// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <vector>

#include "platform/ui/Geometry.h"

namespace mixlo {

// A path of straight lines and circular arcs in a layer's coordinates (y
// downwards, so growing angles turn clockwise on screen). Its length is exact,
// so a stroke can be trimmed to a share of it.
class Path {
public:
    void moveTo(Point p);
    void lineTo(Point p);
    // From `startAngle` to `endAngle` (radians, clockwise, end ≥ start); a
    // line joins it to the current point.
    void arc(Point center, double radius, double startAngle, double endAngle);
    void close();
    bool isEmpty() const { return elements_.empty(); }

    // A rounded rectangle starting at the middle of its top edge and running
    // clockwise; with a corner radius of half a square's side, a circle that
    // starts at its top.
    static Path roundedRect(const Rect& rect, double cornerRadius);

    double length() const;
    // Adds the part between the shares `from` and `to` (0 to 1) of its length to `cr`.
    void addTo(cairo_t* cr, double from = 0, double to = 1) const;

private:
    enum class Kind { Move, Line, Arc, Close };
    struct Element {
        Kind kind;
        Point point;  // the end (Move, Line), the centre (Arc)
        double radius = 0, start = 0, end = 0;
    };
    std::vector<Element> elements_;
};

}  // namespace mixlo
