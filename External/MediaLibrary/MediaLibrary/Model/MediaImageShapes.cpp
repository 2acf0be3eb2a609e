// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/MediaImageShapes.h"

#include <cairo.h>

#include <algorithm>

namespace mixlo {

Ref<Image> imageCroppedToSize(const Image& image, int width, int height) {
    const int w = std::min(width, image.pixelWidth()), h = std::min(height, image.pixelHeight());
    if (w <= 0 || h <= 0 || !image.surface()) return make<Image>();
    const double left = (image.pixelWidth() - w) / 2, top = (image.pixelHeight() - h) / 2;
    return Image::draw(Size{static_cast<double>(w), static_cast<double>(h)}, 1.0, [&](cairo_t* cr) {
        cairo_set_source_surface(cr, image.surface(), -left, -top);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    });
}

Ref<Image> imageScaledToSize(const Image& image, int width, int height) {
    if (width <= 0 || height <= 0 || !image.surface() || image.pixelWidth() <= 0 || image.pixelHeight() <= 0)
        return make<Image>();
    return Image::draw(Size{static_cast<double>(width), static_cast<double>(height)}, 1.0, [&](cairo_t* cr) {
        cairo_scale(cr, static_cast<double>(width) / image.pixelWidth(),
                    static_cast<double>(height) / image.pixelHeight());
        cairo_set_source_surface(cr, image.surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    });
}

}  // namespace mixlo
