// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

namespace mixlo {

inline constexpr const char* kPVMediaLibraryCurrentSource = "PVMediaLibraryCurrentSource";
inline constexpr const char* kPVMediaLibraryHasUserSeenSourceSwitcher = "PVMediaLibraryHasUserSeenSourceSwitcher";

// A row of the "Choose Library" picker: the source's name (a key of the
// string tables), its image's name and number, and whether it is the one shown.
struct PVMediaLibrarySourceSwitchItem {
    std::string name;
    std::string details;
    std::string imageName;
    bool currentSource = false;
    std::int64_t tag = 0;

    bool operator==(const PVMediaLibrarySourceSwitchItem&) const = default;
};

// The picker's rows: one per active source, always in the order 1, 2, 3, 4
// (a source without a built container still has its row), the current one
// marked.
std::vector<PVMediaLibrarySourceSwitchItem> sourceSwitcherItems(const std::vector<std::int64_t>& active,
                                                                std::int64_t current);

// The active source after (`step` 1) or before (-1) the current one,
// wrapping at the ends; the current one when it is not active (or none is).
std::int64_t adjacentSource(const std::vector<std::int64_t>& active, std::int64_t current, int step);

// The class that builds a source's container, or "" for a number that is no source.
std::string sourceViewControllerClassName(std::int64_t source);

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
