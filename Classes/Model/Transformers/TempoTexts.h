// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/runtime/Value.h"

namespace mixlo {

// A tempo ratio's change in percent, (v − 1) · 100 in single precision; none for a non-number.
std::optional<double> tempoChangePercent(const Value& value);
// `unchanged` (localised) for a change below 0.001 %, else "+8.00%".
Value signedTempoText(const Value& value, const char* unchanged);

}  // namespace mixlo
