// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Image.h"

namespace mixlo {

// The centred part of `image` of at most `width` x `height` pixels (clipped to the image).
Ref<Image> imageCroppedToSize(const Image& image, int width, int height);
// `image` drawn into exactly `width` x `height` pixels.
Ref<Image> imageScaledToSize(const Image& image, int width, int height);

}  // namespace mixlo
