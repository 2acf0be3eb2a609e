// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Photos/PhotosClasses.h"

#include "External/MediaLibrary/MediaLibrary/Photos/QUTPhotosAssetCollectionGroup.h"
#include "External/MediaLibrary/MediaLibrary/Photos/QUTPhotosMediaObject.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerPhotosClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    registry.registerClass(QUTPhotosAssetCollectionGroup::staticClassInfo());
    registry.registerClass(QUTPhotosMediaObject::staticClassInfo());
}

}  // namespace mixlo
