// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Pixels per point of the screen the window shows on (1 or 2). Set once by
// the window before any view exists; readable from any thread.
double screenScale();
void setScreenScale(double scale);

}  // namespace mixlo
