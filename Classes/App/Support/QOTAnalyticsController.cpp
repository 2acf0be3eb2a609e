// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Support/QOTAnalyticsController.h"

#include <atomic>

#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {
std::atomic<bool> setUpDone{false};
struct InstalledListener {
    QOTAnalyticsController::Listener listener;
};
QOTAnalyticsController::Listener& listener() { return SharedInstance<InstalledListener>::get().listener; }
}  // namespace

void QOTAnalyticsController::setListener(Listener l) { listener() = std::move(l); }

void QOTAnalyticsController::setUp() { setUpDone = true; }

bool QOTAnalyticsController::isSetUp() { return setUpDone; }

void QOTAnalyticsController::logEvent(std::int32_t eventIndex) { logEvent(eventIndex, {}); }

void QOTAnalyticsController::logEvent(std::int32_t eventIndex, const Dictionary& parameters) {
    if (!setUpDone) return;
    if (listener()) listener()(eventIndex, parameters);
    if (eventIndex != kSongLoadedEvent) return;
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObject(Value(defaults.integerForKey(kQOTAnalyticsLoadedSongsCount) + 1), kQOTAnalyticsLoadedSongsCount);
}

}  // namespace mixlo
