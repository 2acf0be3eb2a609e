// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Documents/DocumentsClasses.h"

#include "External/MediaLibrary/MediaLibrary/Documents/PVMediaDocument.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerDocumentsClasses() { ClassRegistry::shared().registerClass(PVMediaDocument::staticClassInfo()); }

}  // namespace mixlo
