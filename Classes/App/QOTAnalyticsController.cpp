// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/QOTAnalyticsController.h"

#include <atomic>

#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {
std::atomic<bool> setUpDone{false};
}

void QOTAnalyticsController::setUp() { setUpDone = true; }

bool QOTAnalyticsController::isSetUp() { return setUpDone; }

void QOTAnalyticsController::logEvent(std::int32_t eventIndex) { logEvent(eventIndex, {}); }

void QOTAnalyticsController::logEvent(std::int32_t eventIndex, const Dictionary&) {
    if (!setUpDone || eventIndex != kSongLoadedEvent) return;
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObject(Value(defaults.integerForKey(kQOTAnalyticsLoadedSongsCount) + 1), kQOTAnalyticsLoadedSongsCount);
}

}  // namespace mixlo
