// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/QOObjectFactory.h"

#include "Classes/App/AppClasses.h"
#include "Classes/App/Support/AwakeFromNib.h"
#include "platform/runtime/Log.h"

namespace mixlo {

const std::vector<std::string>& QOObjectFactory::factoryClasses() {
    static const std::vector<std::string> classes = {
        kMXTAudioControllerClassName,   // builds the audio engine: everything after may rely on it
        kMXCachedDataLibraryClassName,  // the shared data libraries, before anything analyses or saves
        kMXUserDataLibraryClassName,
        kMXSyncControllerClassName,
        kMXProcessingFactoryClassName,
        kMXTAutoSaveControllerClassName,
        kMXTStateRestorerClassName,  // observes the decks from the start; restores at the end of launch
        kQOMediaListsObserverClassName,
        kQOHistoryControllerClassName,
        kQOQueueControllerClassName,
        kQOAutomixControllerClassName,
        kMXAutoPrecueingControllerClassName,
        kMXTAutomixControllerDelegateClassName,
        kMXAutoGainControllerClassName,
        kQOMidiControllerClassName,
        kQOMidiClockControllerClassName,
        kMXTMidiBarControllerClassName,
        kMXModelUserDefaultsControllerClassName,
        kQOUbiquitousKeyValueStoreSyncControllerClassName,
        kMXFXSelectionControllerClassName,
    };
    return classes;
}

std::vector<Ref<Object>> QOObjectFactory::createObjects() {
    std::vector<Ref<Object>> made;
    for (const std::string& name : factoryClasses()) {
        Ref<Object> object = registry_.sharedInstanceForClassWithName(name);
        if (!object) {
            logSkippedClass(name);
            continue;
        }
        made.push_back(object);
    }
    // Every controller exists before any of them finishes its set-up.
    for (const Ref<Object>& object : made)
        if (auto* awake = dynamic_cast<AwakeFromNib*>(object.get())) awake->awakeFromNib();
    return made;
}

}  // namespace mixlo
