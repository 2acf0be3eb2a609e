// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/FileSystem/FileSystemClasses.h"

#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemFileSearchOperation.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemFolderGroup.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemSource.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCMediaObjectSearchResultsGroup.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUTBundledContentMediaObject.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerFileSystemClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &QUCFileSystemMediaObject::staticClassInfo(),
             &QUTBundledContentMediaObject::staticClassInfo(),
             &QUCMediaObjectSearchResultsGroup::staticClassInfo(),
             &QUCFileSystemFileSearchOperation::staticClassInfo(),
             &QUCFileSystemSource::staticClassInfo(),
             &QUCFileSystemFolderGroup::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
