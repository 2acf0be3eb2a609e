// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/DeviceLibrary/DeviceLibraryClasses.h"

#include "External/MediaLibrary/MediaLibrary/DeviceLibrary/QUTiTunesMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/DeviceLibrary/QUTiTunesQueryGroup.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerDeviceLibraryClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    registry.registerClass(QUTiTunesQueryGroup::staticClassInfo());
    registry.registerClass(QUTiTunesMediaObject::staticClassInfo());
}

}  // namespace mixlo
