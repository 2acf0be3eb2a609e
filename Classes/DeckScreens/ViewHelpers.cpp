// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/ViewHelpers.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/View.h"

namespace mixlo {

void animateOrExecuteWithDuration(double duration, double delay, unsigned options,
                                  const std::function<void()>& animations,
                                  const std::function<void(bool finished)>& completion) {
    if (duration <= 0 && delay <= 0) {
        if (animations) animations();
        if (completion) completion(true);
        return;
    }
    View::animate(
        duration, delay, options, animations ? animations : [] {}, completion ? completion : [](bool) {});
}

bool containsTouch(const Touches& touches, const Touch* touch) {
    return touch &&
           std::any_of(touches.begin(), touches.end(), [touch](const Ref<Touch>& t) { return t.get() == touch; });
}

Dictionary attributesForFont(const Ref<Font>& font, const Ref<Color>& color) {
    Dictionary attributes;
    attributes.set(kFontAttributeName, Value(font));
    attributes.set(kForegroundColorAttributeName, Value(color));
    return attributes;
}

Ref<Image> QOImageUtilities::copyCGImage(const Ref<Image>& image, float factor) {
    if (!image || factor == 1.0f || factor == 0.0f) return image;
    const double w = std::trunc(image->pixelWidth() * static_cast<double>(factor));
    const double h = std::trunc(image->pixelHeight() * static_cast<double>(factor));
    if (!(w >= 1 && h >= 1 && w <= Image::kMaxSide && h <= Image::kMaxSide && w * h <= double(Image::kMaxPixels)))
        return nullptr;
    const int pw = static_cast<int>(w), ph = static_cast<int>(h);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, w / image->pixelWidth(), h / image->pixelHeight());
    cairo_set_source_surface(cr, image->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return Image::adoptSurface(surface, image->scale());
}

}  // namespace mixlo
