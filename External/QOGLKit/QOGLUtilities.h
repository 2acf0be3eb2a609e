// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <GLES/gl.h>

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

namespace mixlo {

// A texture made from an image: the image fills the lower-left part of a
// power-of-two texture, bottom row first, premultiplied.
struct QOGLTexture {
    GLuint txtName = 0;
    Size usedPortion;       // image size / texture size: the largest texture coordinates
    Size totalTextureSize;  // pixels, powers of two
    Size usedImageSize;     // pixels: the size it is drawn at
    Point anchorPoint{0.5, 0.5};
    float opacity = 1.0f;
};

// Textures and single-quad drawing in a GL view's world (framebuffer pixels,
// origin bottom left, y up, z = 0). The caller's context must be current.
// Main thread only.
class QOGLUtilities {
public:
    // Images larger than the GL limit are scaled down to it (with a warning)
    // and still drawn at their own size; a null image gives an empty record.
    static QOGLTexture textureForImage(const Image* image);
    static void deleteTexture(const QOGLTexture& texture);
    // The GL implementation's own limit.
    static int getMaxGLTextureSideSize();

    static void drawTexture(const QOGLTexture& texture, const Rect& inRect);
    static void drawTextureAtOrigin(const QOGLTexture& texture, Point origin);
    static void drawTextureAtPosition(const QOGLTexture& texture, Point position);
    static void drawTextureAtPositionWithRotation(const QOGLTexture& texture, Point position, float degrees);
    static void drawPortion(const Rect& portion, const QOGLTexture& ofTexture, const Rect& forNormalRect);
    static void drawPortionOfTextureAtTextureOrigin(const Rect& portion, const QOGLTexture& texture, Point origin);
    static void drawPortionOfTextureForNormalRectFadingType(const Rect& portion, const QOGLTexture& texture,
                                                            const Rect& normalRect, int fadingType);
    static void drawTextureInRectFromPortionWithAlpha(QOGLTexture texture, const Rect& rect, const Rect& portion,
                                                      float alpha);
    static void drawTextureFadingBorders(QOGLTexture texture, const Rect& inRect, const Rect& fromPortion,
                                         float withAlpha);
    static void drawRect(const Rect& rect, const Color& withColor);

    static void bindAndEnableTexture(const QOGLTexture& texture);
    static void drawBindedTexture(const QOGLTexture& texture, const Rect& inRect);
    static void drawBindedTextureAtOrigin(const QOGLTexture& texture, Point origin);
    static void drawBindedTextureAtPosition(const QOGLTexture& texture, Point position);
    static void unbindAndDisableTexture();

    // Where an anchored image's origin lands, rounded to whole pixels (halves away from zero).
    static Point anchoredOrigin(const QOGLTexture& texture, Point position);
};

}  // namespace mixlo
