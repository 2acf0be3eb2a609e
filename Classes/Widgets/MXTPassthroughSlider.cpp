// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTPassthroughSlider.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTPassthroughSlider, MXTThemeableSlider) { builder.mainThreadOnly(); }

bool MXTPassthroughSlider::pointInside(Point p) const {
    Rect r = thumbRect();
    return r.insetBy(-r.size.width / 4, -r.size.height / 4).contains(p);
}

}  // namespace mixlo
