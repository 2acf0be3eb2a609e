// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <functional>

#include "platform/ui/Layer.h"

namespace mixlo {

// Paints a layer's shadow into `cr` (device space is window pixels): `shape`
// fills the shadow's shape in the layer's bounds coordinates, with `matrix`
// (bounds to window pixels) already set; the shape is moved by the offset,
// blurred by the radius at the matrix's scale and painted in the shadow colour
// at `opacity` (the shown shadow opacity). Only the part inside the current clip is made.
void paintLayerShadow(cairo_t* cr, const Layer& layer, double opacity, const Rect& bounds,
                      const AffineTransform& matrix, const std::function<void(cairo_t*)>& shape);

}  // namespace mixlo
