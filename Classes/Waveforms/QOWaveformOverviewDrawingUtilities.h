// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include "platform/ui/Image.h"

namespace mixlo {

// Paints a whole track's overview: a mirrored envelope of the low-rate
// samples, each column tinted by its colour through two masks, "maskeWhite.png"
// stretched over the column and one column of "maske-detail7-GL_new.png"
// picked by hue. Only the values below each array's count, taken once, are
// read, so a painting may run while the analysis appends. Any thread, once
// the masks are made on the main thread.
class QOWaveformOverviewDrawingUtilities {
public:
    struct Masks {
        Ref<Image> white;  // upper halves of the bundle pictures
        Ref<Image> hues;
    };
    // Made on first use from the bundle's pictures; main thread.
    static const Masks& createMasksIfNeededOnMainThread();

    // Paints the overview into the surface; true when the samples are not
    // final (not yet normalised), so a later painting is wanted.
    static bool needsMoreDataAfterDrawing(cairo_surface_t* target, const Value& waveSamplesInfo,
                                          const Value& waveColorsInfo, const Masks& masks);
};

}  // namespace mixlo
