// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

namespace mixlo {

// Cairo takes every ARGB32 surface to have alpha, so it blends even a
// picture with none pixel by pixel. Whoever fills a surface with only opaque
// pixels (a decoder of a picture without alpha) may say so; the compositor
// then copies it instead, which shows the same pixels at a fraction of the
// cost. The mark belongs to the surface's pixels: set it before the surface
// is shared, and never on pixels that may change.
namespace opaque_surface {
inline const cairo_user_data_key_t kKey{};
}

inline void markOpaque(cairo_surface_t* surface) {
    cairo_surface_set_user_data(surface, &opaque_surface::kKey, surface, nullptr);
}

inline bool isMarkedOpaque(cairo_surface_t* surface) {
    return cairo_surface_get_user_data(surface, &opaque_surface::kKey) != nullptr;
}

}  // namespace mixlo
