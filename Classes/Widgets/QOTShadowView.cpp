// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/QOTShadowView.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOTShadowView, View) {
    builder.mainThreadOnly()
        .property("shadowColor", &QOTShadowView::shadowColor, &QOTShadowView::setShadowColor)
        .property("shadowOpacity", &QOTShadowView::shadowOpacity, &QOTShadowView::setShadowOpacity)
        .property("shadowRadius", &QOTShadowView::shadowRadius, &QOTShadowView::setShadowRadius);
}

QOTShadowView::QOTShadowView() : QOTShadowView(Rect{}) {}

QOTShadowView::QOTShadowView(const Rect& frame) : View(frame) { followBounds(); }

void QOTShadowView::setFrame(const Rect& frame) {
    View::setFrame(frame);
    followBounds();
}

// Bounds set directly reach here through the layout they ask for.
void QOTShadowView::layoutSubviews() { followBounds(); }

void QOTShadowView::followBounds() { layer().setShadowPath(bounds()); }

}  // namespace mixlo
