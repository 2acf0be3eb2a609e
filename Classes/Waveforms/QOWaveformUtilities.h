// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <GLES/gl.h>
#include <cairo.h>

#include "Classes/App/Support/ColorConversion.h"
#include "Classes/App/Support/QOTimeRange.h"
#include "platform/ui/Geometry.h"

namespace mixlo {

// The GL building blocks of the waveform views, in the host's world units
// (pixels, y up). The host's context must be current. Main thread only.
class QOWaveformUtilities {
public:
    // A textured quad from the normalised texture portion; GL_ONE as the
    // source factor draws premultiplied pictures without dark edges.
    static void drawTexture(GLuint texture, const Rect& inRect, const Rect& fromRect, const RgbF& color,
                            GLenum sourceFactor = GL_SRC_ALPHA);
    // Uploads an ARGB32 image surface at its own size (no power-of-two rounding).
    static void uploadCacheToGLTexture(GLuint texture, cairo_surface_t* surface);
    // A flat quad; texturing is on again and the colour opaque white afterwards.
    static void drawRect(const Rect& rect, const RgbF& color);
    // With a border: black of the colour's alpha, the colour inset by 1.
    static void drawRectWithColor(const Rect& rect, const RgbF& color, bool drawingBlackBorder);
    // The part of the loop inside the visible song range, flat or fading:
    // strongest at its start, down to 30 % over the fade width (none when the
    // start is off screen), rising to 40 % at its end.
    static void drawLoopRegion(const QOTimeRange& loop, const RgbF& color, const QOTimeRange& songRange,
                               const Rect& rect, bool usingFading);
};

}  // namespace mixlo
