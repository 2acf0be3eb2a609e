// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/PanGestureRecognizer.h"

namespace mixlo {

// A pan that starts within 20 points of one of the window's chosen edges.
class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
    MIXLO_OBJECT(ScreenEdgePanGestureRecognizer)
public:
    enum Edge : int { EdgeTop = 1, EdgeLeft = 2, EdgeBottom = 4, EdgeRight = 8 };
    static constexpr double kEdgeWidth = 20;  // points

    using PanGestureRecognizer::PanGestureRecognizer;

    int edges() const { return edges_; }  // a mask of Edge
    void setEdges(int edges) { edges_ = edges; }

protected:
    bool startsAt(const Touch& touch) override;

private:
    int edges_ = 0;
};

}  // namespace mixlo
