// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <string_view>

#include "Classes/App/Support/QOTimeRange.h"
#include "platform/ui/Image.h"

namespace mixlo {

// Paints a stretch of a track's detail waveform into a bitmap in which time
// runs down the height (the window's start at the top) and amplitude across
// the width (the centre line at half of it). Each analysis entry becomes one
// band, filled with the row of the colour mask "maske-detail.png" that its
// colour picks (white without colour data); a beat grid handed along under
// "beatsInfo" is drawn over it. Also offers a grain-and-hatch texture pass.
//
// Made on the main thread (it reads the bundle's pictures); afterwards used
// by one painting at a time on any thread. Only values below each array's
// count, taken once per painting, are read, so a painting may run while the
// analysis appends.
class QOWaveformDetailDrawingUtilities {
public:
    QOWaveformDetailDrawingUtilities();

    // A copy of the bundle picture in a bitmap of its own pixel size; null without the picture.
    static Ref<Image> newMaskeForImage(std::string_view name);

    // Sample `index` of a packed array: a byte mapped to [-1, 1] when
    // normalised, else a float over the peak; 0 and `needingMoreData` set for
    // an index past the array's values.
    static float sampleAtIndex(std::size_t index, const class PackedArrayReader& data, bool normalized, float peak,
                               bool& needingMoreData);

    // Paints the window `range` of a song `duration` seconds long from the
    // processors dictionary ("waveSamplesInfo", optionally "waveColorsInfo"
    // and "beatsInfo"); true when the data did not reach over the whole window.
    // The tempo is not used: the bitmap's height is the window.
    bool needsMoreDataAfterDrawingDetailWaveformInContext(cairo_surface_t* context, const QOTimeRange& range,
                                                          float tempo, float duration, const Value& processors);

    // The texture laid over a painting of that size: the grain picture
    // stretched over it, the hatch tiled over that at a fifth of its strength.
    // Kept until a different size is asked for.
    Ref<Image> noiseOverlayImageForSize(Size size);
    // Lays the texture over what is painted in the bitmap (only there) and
    // multiplies the painting back over it. The y offset is not applied.
    void drawDetailWaveformEffectsWithSize(Size size, float yOffset, cairo_surface_t* context);

    const Ref<Image>& maske() const { return m_maske; }

private:
    Ref<Image> m_noiseOverlayRef;
    Ref<Image> m_maske;
    Ref<Image> m_noise, m_overlay;  // the bundle pictures of the texture
};

}  // namespace mixlo
