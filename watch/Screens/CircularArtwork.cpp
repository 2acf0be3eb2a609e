// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Screens/CircularArtwork.h"

#include <cairo.h>

#include <numbers>

#include "platform/media/MediaImages.h"
#include "platform/ui/Screen.h"

namespace mixlo::watch {

namespace {
constexpr double kRingGrey = 0.145;

void circle(cairo_t* cr, double side, double inset) {
    cairo_new_path(cr);
    cairo_arc(cr, side / 2, side / 2, side / 2 - inset, 0, 2 * std::numbers::pi);
}
}  // namespace

Ref<Image> circularArtwork(const Image& picture, double side, double inset, bool ring) {
    return Image::draw({side, side}, screenScale(), [&](cairo_t* cr) {
        if (ring) {
            circle(cr, side, 0);
            cairo_set_source_rgb(cr, kRingGrey, kRingGrey, kRingGrey);
            cairo_fill(cr);
        }
        circle(cr, side, inset);
        cairo_clip(cr);
        const Size size = picture.size();
        if (size.width <= 0 || size.height <= 0) return;
        cairo_scale(cr, side / size.width / picture.scale(), side / size.height / picture.scale());
        cairo_set_source_surface(cr, picture.surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    });
}

Ref<Image> decodeSongArtwork(const Value& data) {
    if (data.kind() != Value::Kind::Data || data.dataValue().empty()) return nullptr;
    Ref<Error> error;
    return decodeArtwork(data.dataValue(), 0, 0, ImageScaling::Fit, &error);
}

}  // namespace mixlo::watch
