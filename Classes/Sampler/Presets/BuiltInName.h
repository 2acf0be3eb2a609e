// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace mixlo {

// The name a built-in preset or sample pack shows: its file or folder name
// without the number that orders it on disk ("1 Essentials" → "Essentials").
std::string builtInDisplayName(const std::string& fileName);

}  // namespace mixlo
