// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mixlo {

// The mode-name lists of every moded parameter of the engine effects, by
// engine id and parameter index, exactly as the texts stand (trailing blanks
// included). Nothing (null) for a parameter without modes.
const std::vector<std::string>* modeNames(int engineId, int index);

// Whether a parameter has modes at all, and whether it keeps them as a flag
// (stored as mode ≠ 0; any mode is taken).
bool hasModes(int engineId, int index);
bool isFlagMode(int engineId, int index);

// Whether `mode` may be stored for that parameter: inside its list, or any
// value for a flag.
bool modeAccepted(int engineId, int index, std::uint32_t mode);

}  // namespace mixlo
