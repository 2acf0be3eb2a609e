// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace mixlo {

// The status line of a videos presentation: "" for none, "%d Video" for one,
// "%d Videos" otherwise (localised).
std::string videosStatusString(std::size_t count);

}  // namespace mixlo
