// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace mixlo {

// The two texts beside a preview's scrub slider, in minutes and seconds
// (minutes are not wrapped into hours): the elapsed time rounded up to
// whole seconds ("1:16" at 75.2 s), and the time left cut toward zero
// ("-2:04" for 200 s at 75.2 s). A time that is not finite, below zero or
// left below zero counts as 0; one beyond a million hours is capped there,
// so nothing overflows the whole-second count.
std::string playerElapsedTimeText(double currentTime);
std::string playerRemainingTimeText(double duration, double currentTime);

}  // namespace mixlo
