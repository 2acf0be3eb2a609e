// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

namespace mixlo {

// Fills a format text that comes from a file (a strings table, an interface
// file) with one argument, without ever handing the text to printf. The
// first "%lu", "%ld", "%d" or "%@" takes the argument: the integer forms as
// a number (negative values under "%lu" wrap as an unsigned 64-bit number
// would), "%@" as the value's description. "%%" is one percent sign. Every
// other "%" — a second placeholder, "%s", "%n", a lone one at the end — is
// copied as it stands, so no text can make this read beyond its argument.
std::string formatWithSingleArgument(std::string_view format, const Value& argument);

}  // namespace mixlo
