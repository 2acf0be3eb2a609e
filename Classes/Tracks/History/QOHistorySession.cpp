// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/History/QOHistorySession.h"

#include "Classes/Tracks/QOTrack.h"

namespace mixlo {

std::vector<Ref<Object>> QOHistorySession::historySessionTracks() {
    std::vector<Ref<QOTrack>> tracks = sessionTracks();
    return {tracks.begin(), tracks.end()};
}

}  // namespace mixlo
