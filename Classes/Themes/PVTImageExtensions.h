// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

namespace mixlo {

// A new image of `image`'s shape filled with `color`, one pixel per point
// (its size truncated to whole points) whatever `image`'s scale: the library
// themes tint status icons and button backgrounds with it. Null for an image
// smaller than a point either way.
Ref<Image> tintedImageWithColor(const Image& image, const Color& color);

}  // namespace mixlo
