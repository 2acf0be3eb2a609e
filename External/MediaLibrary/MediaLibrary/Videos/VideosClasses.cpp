// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Videos/VideosClasses.h"

#include "External/MediaLibrary/MediaLibrary/Videos/PVTMediaLibrary.h"
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosFeaturedVideosGroupPresentation.h"
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosPhotosVideosGroupPresentation.h"
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosSource.h"
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosiTunesVideosGroupPresentation.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerVideosClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &PVTMediaLibrary::staticClassInfo(),
             &QUTVideosSource::staticClassInfo(),
             &QUTVideosFeaturedVideosGroup::staticClassInfo(),
             &QUTVideosiTunesVideosGroup::staticClassInfo(),
             &QUTVideosPhotosVideosGroup::staticClassInfo(),
             &QUTVideosFeaturedVideosGroupPresentation::staticClassInfo(),
             &QUTVideosiTunesVideosGroupPresentation::staticClassInfo(),
             &QUTVideosPhotosVideosGroupPresentation::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
