// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/platform/ui/gallery/program/GalleryImages.h"

#include <cmath>

#include "platform/ui/Screen.h"

namespace mixlo::gallery {

namespace {

Ref<Image> disc(double r, double g, double b) {
    return Image::draw({20, 20}, screenScale(), [&](cairo_t* cr) {
        cairo_arc(cr, 10, 10, 10, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, r, g, b);
        cairo_fill(cr);
    });
}

Ref<Image> star() {
    Ref<Image> image = Image::draw({32, 32}, screenScale(), [](cairo_t* cr) {
        for (int i = 0; i < 10; ++i) {
            const double a = M_PI * i / 5 - M_PI / 2, radius = i % 2 == 0 ? 16 : 7;
            cairo_line_to(cr, 16 + radius * std::cos(a), 16 + radius * std::sin(a));
        }
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_fill(cr);
    });
    return image->withRenderingMode(ImageRenderingMode::AlwaysTemplate);
}

}  // namespace

Ref<Image> galleryImage(const std::string& name) {
    if (name == "thumb-normal") return disc(1, 0, 0);
    if (name == "thumb-highlighted") return disc(0, 1, 0);
    if (name == "thumb-disabled") return disc(0, 0, 1);
    if (name == "glyph") return star();
    return Image::named(name);
}

}  // namespace mixlo::gallery
