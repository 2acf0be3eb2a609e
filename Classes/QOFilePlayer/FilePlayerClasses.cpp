// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/QOFilePlayer/FilePlayerClasses.h"

#include "Classes/QOFilePlayer/AVFileReader.h"
#include "Classes/QOFilePlayer/CAFileReader.h"
#include "Classes/QOFilePlayer/MXAudioFileTraverser.h"
#include "Classes/QOFilePlayer/OVFileReader.h"
#include "Classes/QOFilePlayer/QOAbstractFilePlayer.h"
#include "Classes/QOFilePlayer/QOAudioBuffer.h"
#include "Classes/QOFilePlayer/QOAudioBufferListCache.h"
#include "Classes/QOFilePlayer/QOAudioCache.h"
#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"
#include "Classes/QOFilePlayer/QOAudioThreadManager.h"
#include "Classes/QOFilePlayer/SpotifyFileReader.h"
#include "Classes/QOFilePlayer/ZeroFileReader.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerFilePlayerClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &AVFileReader::staticClassInfo(),
             &CAFileReader::staticClassInfo(),
             &OVFileReader::staticClassInfo(),
             &SpotifyFileReader::staticClassInfo(),
             &ZeroFileReader::staticClassInfo(),
             &MXAudioFileTraverser::staticClassInfo(),
             &QOAudioBuffer::staticClassInfo(),
             &QOAudioBufferListCache::staticClassInfo(),
             &QOAudioCache::staticClassInfo(),
             &QOAudioThreadManager::staticClassInfo(),
             &QOAbstractFilePlayer::staticClassInfo(),
             &QOAudioFilePlayer::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
