// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/History/HistoryClasses.h"

#include "Classes/Tracks/History/QOHistoryController.h"
#include "Classes/Tracks/History/QOHistoryCurrentSession.h"
#include "Classes/Tracks/History/QOHistorySavedSession.h"
#include "Classes/Tracks/History/QOHistorySpotifyExport.h"
#include "Classes/Tracks/History/QOMediaListsObserver.h"
#include "Classes/Tracks/History/QOQueueController.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerHistoryClasses() {
    auto& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {&QOHistoryController::staticClassInfo(), &QOHistoryCurrentSession::staticClassInfo(),
                                  &QOHistorySavedSession::staticClassInfo(), &QOQueueController::staticClassInfo(),
                                  &QOMediaListsObserver::staticClassInfo(), &QOHistorySpotifyExport::staticClassInfo()})
        registry.registerClass(*info);
}

}  // namespace mixlo
