// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace mixlo {

// File paths and names on Linux are bytes; stored text (property lists, user
// defaults) is UTF-8. Wherever a path or file name is stored as text, it is
// stored in this one form: '%' and every byte that is not part of a valid
// UTF-8 sequence become "%XX" (two upper-case hex digits); everything else
// stands as it is. So a UTF-8 path without '%' is stored unchanged, and any
// path comes back byte for byte.
std::string storedTextForPath(std::string_view path);

// The path back from its stored text. A '%' without two hex digits after it
// stands for itself, as it did in text stored before this form.
std::string pathForStoredText(std::string_view text);

}  // namespace mixlo
