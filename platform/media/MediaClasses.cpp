// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/MediaClasses.h"

#include "platform/media/MusicItem.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerMediaClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &MusicLibrary::staticClassInfo(),
             &MusicItem::staticClassInfo(),
             &MusicCollection::staticClassInfo(),
             &MusicQuery::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
