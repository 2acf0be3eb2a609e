// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/ImageView.h"

namespace mixlo {

// A container that takes a touch only where one of its shown subviews that
// is interactive, or an image view, takes it; its own empty area lets
// touches through to the views behind. Main thread only.
class QOPassthroughView : public View {
    MIXLO_OBJECT(QOPassthroughView)
public:
    QOPassthroughView() = default;
    bool pointInside(Point p) const override;
};

// An image view that never takes a touch, not even inside a pass-through view.
class QOPassthroughImageView : public ImageView {
    MIXLO_OBJECT(QOPassthroughImageView)
public:
    QOPassthroughImageView() = default;
    bool pointInside(Point) const override { return false; }
};

}  // namespace mixlo
