// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/MXTThemeableSlider.h"

namespace mixlo {

// A themeable slider that takes touches only on its knob and a quarter of
// the knob's size around it; touches elsewhere reach the views behind it.
// Main thread only.
class MXTPassthroughSlider : public MXTThemeableSlider {
    MIXLO_OBJECT(MXTPassthroughSlider)
public:
    MXTPassthroughSlider() = default;
    bool pointInside(Point p) const override;
};

}  // namespace mixlo
