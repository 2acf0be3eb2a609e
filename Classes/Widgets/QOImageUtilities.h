// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Image.h"

namespace mixlo {

// Picture helpers on Cairo for the record's composition and the screens.
// Every result is a new immutable image (or one of the arguments, where
// said), so they may run on any thread. A size that gives no pixel or too
// many gives null.
class QOImageUtilities {
public:
    // Whether there is an image with at least one pixel (an empty image counts as none).
    static bool hasPixels(const Ref<Image>& image) {
        return image && image->surface() && image->pixelWidth() > 0 && image->pixelHeight() > 0;
    }
    // A new image of the source's pixel size times the factor (truncated), at
    // the source's scale; the source itself for a factor of 1 or 0 or without
    // an image. A factor that gives no pixel, too many, or is not a number gives null.
    static Ref<Image> copyCGImage(const Ref<Image>& image, float resizedWithFactor);
    // The image redrawn to `size` points at its own scale.
    static Ref<Image> qoResizeImg(const Ref<Image>& image, Size toSize);
    // The image resized to the mask's size, showing only where the mask shows (see maskFromImage).
    static Ref<Image> qoApplyMaskFromImg(const Ref<Image>& mask, const Ref<Image>& toImg);
    // The base with the overlay centred over it at the overlay's own pixel
    // size, at the base's scale; the base for no overlay, null for no base.
    static Ref<Image> qoOverlayImg(const Ref<Image>& overlay, const Ref<Image>& onto);
    // The image scaled to fit `size` points (aspect kept), at its scale.
    static Ref<Image> sizedToFitVersionOfImage(const Ref<Image>& image, Size forSize);
    // A mask that shows where the image is opaque: its alpha as coverage.
    static Ref<Image> maskFromImage(const Ref<Image>& image);
    // A disc of `diameter` points in RGBA (0.68, 0.68, 0.68, 0.44) at the scale.
    static Ref<Image> grayCircleWithDiameter(double diameter, double forScale);
    // The image scaled to cover a square of floor(diameter) points (aspect
    // fill, centred) and clipped to its inscribed circle, at the image's scale.
    static Ref<Image> circleVersionOfImage(const Ref<Image>& image, double withDiameter);
};

}  // namespace mixlo
