// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/runtime/Value.h"

namespace mixlo {

inline constexpr const char* kPVMediaLibraryCurrentSource = "PVMediaLibraryCurrentSource";

// Whether this build has a container for a source number.
using PVMediaSourceHasContainer = std::function<bool(std::int64_t source)>;

// The source the library shows when it restores: the stored number
// ("PVMediaLibraryCurrentSource"; anything but an integer counts as absent),
// or 1 (the device library) when none is stored, when it is not a source
// (not 1-4), when it is the streaming service without a valid session, or
// when this build has no container for it (a blank library otherwise).
std::int64_t restoredSource(const Value& stored, bool streamingSessionValid, const PVMediaSourceHasContainer& has);

// The source made current when the active sources change: the stored one
// when it is active and built, else the first active source that is built,
// else 1. The stored number itself is kept, so widening the active sources
// again brings it back.
std::int64_t sourceForActiveSources(const std::vector<std::int64_t>& active, const Value& stored,
                                    const PVMediaSourceHasContainer& has);

}  // namespace mixlo
