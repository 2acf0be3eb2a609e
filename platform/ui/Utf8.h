// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace mixlo {

// Text from outside (an input method, the desktop's clipboard) as valid
// UTF-8: every invalid sequence and NUL byte becomes U+FFFD.
std::string validUtf8(std::string_view text);

}  // namespace mixlo
