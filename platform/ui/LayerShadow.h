// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <type_traits>

#include "platform/ui/Layer.h"

namespace mixlo {

// Paints a layer's shadow into `cr` (device space is window pixels): `shape`
// fills the shadow's shape in the layer's bounds coordinates, with `matrix`
// (bounds to window pixels) already set; the shape is moved by the offset,
// blurred by the radius at the matrix's scale and painted in the shadow colour
// at `opacity` (the shown shadow opacity). Only the part inside the current clip is made.
// Shadows are painted every frame while they animate: the shape is taken by
// reference, not wrapped, so a frame allocates nothing for it.
void paintLayerShadow(cairo_t* cr, const Layer& layer, double opacity, const Rect& bounds,
                      const AffineTransform& matrix, void (*shape)(cairo_t*, void*), void* context);

template <class Shape>
void paintLayerShadow(cairo_t* cr, const Layer& layer, double opacity, const Rect& bounds,
                      const AffineTransform& matrix, Shape&& shape) {
    using S = std::remove_reference_t<Shape>;
    paintLayerShadow(
        cr, layer, opacity, bounds, matrix, [](cairo_t* m, void* c) { (*static_cast<S*>(c))(m); },
        const_cast<void*>(static_cast<const void*>(&shape)));
}

}  // namespace mixlo
