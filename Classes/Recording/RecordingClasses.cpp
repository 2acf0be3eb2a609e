// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Recording/RecordingClasses.h"

#include "Classes/Recording/Library/QORecording.h"
#include "Classes/Recording/Library/QORecordingLibrary.h"
#include "Classes/Recording/MXCustomizedRecorder.h"
#include "Classes/Recording/MXRecorder.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerRecordingClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &MXRecorder::staticClassInfo(),
             &MXCustomizedRecorder::staticClassInfo(),
             &QORecording::staticClassInfo(),
             &QORecordingLibrary::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
