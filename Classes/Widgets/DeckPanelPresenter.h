// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "platform/ui/View.h"

namespace mixlo {

// Presents a deck's panel, a view-controller class known by name that takes
// the deck through its "turntableNumber" key, as the application's custom
// popover anchored at `anchor` in `view`. A class missing from the build is
// logged as skipped and nothing is presented.
void presentDeckPanel(std::string_view className, std::int32_t turntableNumber, const Rect& anchor, View* view,
                      unsigned permittedArrowDirections);

}  // namespace mixlo
