// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/LayerShadow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace mixlo {

namespace {

// One box blur of half-width `r` along rows (step 1) or columns (step stride).
void boxBlur(std::uint8_t* data, int count, int length, int pitch, int step, int r, std::vector<int>& line) {
    if (r <= 0) return;
    line.resize(static_cast<std::size_t>(length));
    const int width = 2 * r + 1;
    for (int i = 0; i < count; ++i) {
        std::uint8_t* p = data + static_cast<std::ptrdiff_t>(i) * pitch;
        for (int k = 0; k < length; ++k) line[k] = p[static_cast<std::ptrdiff_t>(k) * step];
        int sum = 0;
        for (int k = -r; k <= r; ++k) sum += (k >= 0 && k < length) ? line[k] : 0;
        for (int k = 0; k < length; ++k) {
            p[static_cast<std::ptrdiff_t>(k) * step] = static_cast<std::uint8_t>((sum + width / 2) / width);
            const int out = k - r, in = k + r + 1;
            if (out >= 0) sum -= line[out];
            if (in < length) sum += line[in];
        }
    }
}

}  // namespace

void paintLayerShadow(cairo_t* cr, const Layer& layer, double opacity, const Rect& bounds,
                      const AffineTransform& matrix, void (*shape)(cairo_t*, void*), void* context) {
    if (!(opacity > 0)) return;
    const double scale = std::sqrt(std::abs(matrix.a * matrix.d - matrix.b * matrix.c));
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_restore(cr);
    const Rect area = matrix.applyToRect(layer.shadowArea(bounds))
                          .intersection(Rect{x1, y1, x2 - x1, y2 - y1}.insetBy(-layer.shadowRadius() * scale,
                                                                               -layer.shadowRadius() * scale))
                          .integral();
    if (area.isEmpty()) return;
    const int w = static_cast<int>(area.size.width), h = static_cast<int>(area.size.height);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* m = cairo_create(mask);
    cairo_matrix_t cm;
    const AffineTransform moved =
        AffineTransform::translation(layer.shadowOffset().width, layer.shadowOffset().height).concat(matrix);
    cairo_matrix_init(&cm, moved.a, moved.b, moved.c, moved.d, moved.tx - area.minX(), moved.ty - area.minY());
    cairo_set_matrix(m, &cm);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    shape(m, context);
    cairo_destroy(m);
    cairo_surface_flush(mask);
    // Three box blurs come close to a Gaussian of sigma = radius / 2.
    const double sigma = layer.shadowRadius() * scale / 2;
    const int r = sigma > 0 ? static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)) : 0;
    if (r > 0) {
        std::uint8_t* data = cairo_image_surface_get_data(mask);
        const int stride = cairo_image_surface_get_stride(mask);
        // Kept between frames (painting is on the main thread only).
        static thread_local std::vector<int> line;
        for (int pass = 0; pass < 3; ++pass) {
            boxBlur(data, h, w, stride, 1, r, line);
            boxBlur(data, w, h, 1, stride, r, line);
        }
        cairo_surface_mark_dirty(mask);
    }
    const Ref<Color>& c = layer.shadowColor();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, c->red(), c->green(), c->blue(), c->alpha() * opacity);
    cairo_mask_surface(cr, mask, area.minX(), area.minY());
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

}  // namespace mixlo
