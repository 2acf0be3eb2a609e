// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSourceRules.h"

#include <algorithm>
#include <optional>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSourceItem.h"

namespace mixlo {

namespace {
std::optional<std::int64_t> storedInteger(const Value& stored) {
    const Value::Kind kind = stored.kind();
    if (kind != Value::Kind::Int32 && kind != Value::Kind::Int64) return std::nullopt;
    return stored.int64Value();
}
}  // namespace

std::int64_t restoredSource(const Value& stored, bool streamingSessionValid, const PVMediaSourceHasContainer& has) {
    const std::optional<std::int64_t> source = storedInteger(stored);
    if (!source || *source < PVMediaSourceTagiTunes || *source > PVMediaSourceTagHistory) return PVMediaSourceTagiTunes;
    if (*source == PVMediaSourceTagSpotify && !streamingSessionValid) return PVMediaSourceTagiTunes;
    return has && has(*source) ? *source : PVMediaSourceTagiTunes;
}

std::int64_t sourceForActiveSources(const std::vector<std::int64_t>& active, const Value& stored,
                                    const PVMediaSourceHasContainer& has) {
    const std::int64_t wanted = storedInteger(stored).value_or(0);
    auto built = [&has](std::int64_t source) { return has && has(source); };
    if (std::find(active.begin(), active.end(), wanted) != active.end() && built(wanted)) return wanted;
    for (std::int64_t source : active)
        if (built(source)) return source;
    return PVMediaSourceTagiTunes;
}

}  // namespace mixlo
