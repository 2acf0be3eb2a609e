// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace mixlo {

// Orders names as a person reading them in the current locale would:
// case-insensitive, with runs of digits compared by value ("Preset 2" before
// "Preset 10"). Negative, 0 or positive, as for strcmp. Any thread.
int localizedStandardCompare(std::string_view a, std::string_view b);

}  // namespace mixlo
