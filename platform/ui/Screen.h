// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Pixels per point of the screen the window shows on (at least 1). Set once by
// the window before any view exists; readable from any thread.
double screenScale();
void setScreenScale(double scale);

// Whether the screen is a phone's (small: sheets take the whole window) or a
// tablet's. Set with the scale; readable from any thread.
bool screenIsPhone();
void setScreenIsPhone(bool phone);

// Whether the screen's touches carry a usable pressure; off unless the
// device's profile says so. Set with the scale; readable from any thread.
bool screenHasForceTouch();
void setScreenHasForceTouch(bool on);

}  // namespace mixlo
