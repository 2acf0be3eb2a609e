// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/QOPassthroughView.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOPassthroughView, View) { builder.mainThreadOnly(); }
MIXLO_DEFINE_CLASS(QOPassthroughImageView, ImageView) { builder.mainThreadOnly(); }

bool QOPassthroughView::pointInside(Point p) const {
    for (const Ref<View>& sub : subviews()) {
        if (sub->isHidden()) continue;
        if (!sub->isUserInteractionEnabled() && !dynamic_cast<const ImageView*>(sub.get())) continue;
        if (sub->pointInside(sub->convertPointFrom(p, this))) return true;
    }
    return false;
}

}  // namespace mixlo
