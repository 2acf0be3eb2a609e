// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Messages/WatchItemID.h"

#include <cstdio>

namespace mixlo::watch {

std::optional<std::string> persistentIDStringForNumber(std::optional<std::uint64_t> number) {
    if (!number) return std::nullopt;
    char text[17];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(*number));
    return std::string(text);
}

}  // namespace mixlo::watch
