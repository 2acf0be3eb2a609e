// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/QOImageUtilities.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mixlo {

namespace {

// A cleared ARGB32 surface of w × h pixels and a context on it; null when the size is out of bounds.
struct Canvas {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    Canvas(double w, double h) {
        if (!(w >= 1 && h >= 1 && w <= Image::kMaxSide && h <= Image::kMaxSide && w * h <= double(Image::kMaxPixels)))
            return;
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            surface = nullptr;
            return;
        }
        cr = cairo_create(surface);
    }
    ~Canvas() {
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    explicit operator bool() const { return cr != nullptr; }
    Ref<Image> finish(double scale) {
        cairo_destroy(cr);
        cr = nullptr;
        cairo_surface_flush(surface);
        return Image::adoptSurface(std::exchange(surface, nullptr), scale);
    }
};

// Paints `image` stretched over the pixel rectangle (x, y, w, h).
void paintInto(cairo_t* cr, const Image& image, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / image.pixelWidth(), h / image.pixelHeight());
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace

Ref<Image> QOImageUtilities::copyCGImage(const Ref<Image>& image, float factor) {
    if (!image || factor == 1.0f || factor == 0.0f) return image;
    if (!QOImageUtilities::hasPixels(image)) return nullptr;
    const double w = std::trunc(image->pixelWidth() * static_cast<double>(factor));
    const double h = std::trunc(image->pixelHeight() * static_cast<double>(factor));
    Canvas c(w, h);
    if (!c) return nullptr;
    paintInto(c.cr, *image, 0, 0, w, h);
    return c.finish(image->scale());
}

Ref<Image> QOImageUtilities::qoResizeImg(const Ref<Image>& image, Size size) {
    if (!QOImageUtilities::hasPixels(image)) return nullptr;
    const double w = std::round(size.width * image->scale()), h = std::round(size.height * image->scale());
    Canvas c(w, h);
    if (!c) return nullptr;
    paintInto(c.cr, *image, 0, 0, w, h);
    return c.finish(image->scale());
}

Ref<Image> QOImageUtilities::qoApplyMaskFromImg(const Ref<Image>& mask, const Ref<Image>& image) {
    if (!QOImageUtilities::hasPixels(mask) || !QOImageUtilities::hasPixels(image)) return nullptr;
    const double w = mask->pixelWidth(), h = mask->pixelHeight();
    Canvas c(w, h);
    if (!c) return nullptr;
    cairo_push_group(c.cr);
    paintInto(c.cr, *image, 0, 0, w, h);
    cairo_pop_group_to_source(c.cr);
    cairo_mask_surface(c.cr, mask->surface(), 0, 0);
    return c.finish(mask->scale());
}

Ref<Image> QOImageUtilities::qoOverlayImg(const Ref<Image>& overlay, const Ref<Image>& base) {
    if (!base) return nullptr;
    if (!QOImageUtilities::hasPixels(overlay) || !QOImageUtilities::hasPixels(base)) return base;
    const double w = base->pixelWidth(), h = base->pixelHeight();
    Canvas c(w, h);
    if (!c) return nullptr;
    cairo_set_source_surface(c.cr, base->surface(), 0, 0);
    cairo_paint(c.cr);
    const double ow = overlay->pixelWidth(), oh = overlay->pixelHeight();
    cairo_set_source_surface(c.cr, overlay->surface(), std::round((w - ow) / 2), std::round((h - oh) / 2));
    cairo_paint(c.cr);
    return c.finish(base->scale());
}

Ref<Image> QOImageUtilities::sizedToFitVersionOfImage(const Ref<Image>& image, Size size) {
    if (!QOImageUtilities::hasPixels(image)) return nullptr;
    const Size natural = image->size();
    const double s = std::min(size.width / natural.width, size.height / natural.height);
    if (!(s > 0) || !std::isfinite(s)) return nullptr;
    return qoResizeImg(image, {natural.width * s, natural.height * s});
}

Ref<Image> QOImageUtilities::maskFromImage(const Ref<Image>& image) {
    if (!QOImageUtilities::hasPixels(image)) return nullptr;
    Canvas c(image->pixelWidth(), image->pixelHeight());
    if (!c) return nullptr;
    // Alpha only matters to a mask: the image's own coverage in white.
    cairo_set_source_rgb(c.cr, 1, 1, 1);
    cairo_mask_surface(c.cr, image->surface(), 0, 0);
    return c.finish(image->scale());
}

Ref<Image> QOImageUtilities::grayCircleWithDiameter(double diameter, double scale) {
    const double side = std::ceil(diameter * scale);
    Canvas c(side, side);
    if (!c) return nullptr;
    cairo_arc(c.cr, side / 2, side / 2, diameter * scale / 2, 0, 2 * std::numbers::pi);
    cairo_set_source_rgba(c.cr, 0.68, 0.68, 0.68, 0.44);
    cairo_fill(c.cr);
    return c.finish(scale);
}

Ref<Image> QOImageUtilities::circleVersionOfImage(const Ref<Image>& image, double diameter) {
    if (!QOImageUtilities::hasPixels(image)) return nullptr;
    const double scale = image->scale();
    const double side = std::floor(diameter) * scale;
    Canvas c(side, side);
    if (!c) return nullptr;
    const double iw = image->pixelWidth(), ih = image->pixelHeight();
    const double s = std::max(side / iw, side / ih);
    cairo_arc(c.cr, side / 2, side / 2, side / 2, 0, 2 * std::numbers::pi);
    cairo_clip(c.cr);
    paintInto(c.cr, *image, (side - iw * s) / 2, (side - ih * s) / 2, iw * s, ih * s);
    return c.finish(scale);
}

}  // namespace mixlo
