// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/ui/Image.h"

namespace mixlo::gallery {

// The few images the gallery's file names, drawn here rather than shipped:
// "thumb-normal", "thumb-highlighted", "thumb-disabled" (20-pt discs in red,
// green and blue) and "glyph" (a template star, shown in the view's tint).
// Any other name is looked up as the kit looks up images.
Ref<Image> galleryImage(const std::string& name);

}  // namespace mixlo::gallery
