// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Themes/PVTImageExtensions.h"

#include <cmath>

namespace mixlo {

Ref<Image> tintedImageWithColor(const Image& image, const Color& color) {
    Size points = image.size();
    double width = std::floor(points.width), height = std::floor(points.height);
    if (!(width >= 1) || !(height >= 1)) return nullptr;
    Ref<Image> single = image.scaled(Size{width, height}, 1.0);
    return single ? single->tinted(color) : nullptr;
}

}  // namespace mixlo
