// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mixlo::watch {

// The text form of a song's persistent ID that the watch sends and the phone
// reads back: upper-case hexadecimal ("%llX"); none for a missing number.
std::optional<std::string> persistentIDStringForNumber(std::optional<std::uint64_t> number);

}  // namespace mixlo::watch
