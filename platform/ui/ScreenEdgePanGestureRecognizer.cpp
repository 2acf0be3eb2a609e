// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ScreenEdgePanGestureRecognizer.h"

#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(ScreenEdgePanGestureRecognizer, PanGestureRecognizer) {
    builder.mainThreadOnly().property("edges", &ScreenEdgePanGestureRecognizer::edges,
                                      &ScreenEdgePanGestureRecognizer::setEdges);
}

bool ScreenEdgePanGestureRecognizer::startsAt(const Touch& touch) {
    if (!touch.window()) return false;
    const Rect b = touch.window()->bounds();
    const Point p = touch.locationInView(nullptr);
    return ((edges_ & EdgeTop) && p.y - b.minY() <= kEdgeWidth) ||
           ((edges_ & EdgeLeft) && p.x - b.minX() <= kEdgeWidth) ||
           ((edges_ & EdgeBottom) && b.maxY() - p.y <= kEdgeWidth) ||
           ((edges_ & EdgeRight) && b.maxX() - p.x <= kEdgeWidth);
}

}  // namespace mixlo
