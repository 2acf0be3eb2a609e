// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/MXWaveFormView.h"

namespace mixlo {

// A deck's waveform turned a quarter: the track runs down the view's long
// side. The renderer draws and takes touches in the unturned layout (width
// and height swapped). Used from interface files. Main thread only.
class MXWaveFormVerticalView : public MXWaveFormView {
    MIXLO_OBJECT(MXWaveFormVerticalView)
public:
    MXWaveFormVerticalView() = default;
    explicit MXWaveFormVerticalView(const Rect& frame) : MXWaveFormView(frame) {}

    void drawViewForTime(double time) override;
    Rect normalizedBounds() const override { return {0, 0, bounds().size.height, bounds().size.width}; }
    Point normalizePoint(Point point) const override { return {point.y, point.x}; }
};

}  // namespace mixlo
