// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Streaming/StreamingClasses.h"

#include "Classes/Streaming/QOSPSession.h"
#include "Classes/Streaming/QOSpotifySessionManager.h"
#include "Classes/Streaming/SpotifyDataReader.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerStreamingClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {&QOSPSession::staticClassInfo(), &SpotifyDataReader::staticClassInfo(),
                                  &QOSpotifySessionManager::staticClassInfo()})
        registry.registerClass(*info);
}

}  // namespace mixlo
