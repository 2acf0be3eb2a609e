// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DataLibraries/MXCachedDataLibrary.h"

#include <atomic>

#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/DataLibraries/TitleID.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

namespace {
// Installed once at registration, read on the analysis threads.
std::atomic<MXCachedDataLibrary::ProcessorClassNames> processorClassNames{nullptr};
}  // namespace

MIXLO_DEFINE_CLASS(MXCachedDataLibrary, MXAbstractDataLibrary) {}

Ref<MXCachedDataLibrary> MXCachedDataLibrary::sharedCachedDataLibrary() {
    Ref<Object> instance = QOSingletonController::shared().registeredInstance(staticClassInfo().name());
    return Ref<MXCachedDataLibrary>(dynamic_cast<MXCachedDataLibrary*>(instance.get()));
}

Value MXCachedDataLibrary::cachedObjectForTrack(TrackAttributes& track) {
    Ref<MXCachedDataLibrary> library = sharedCachedDataLibrary();
    if (!library) return Value();
    std::lock_guard guard(*library);
    return library->objectForTrack(track);
}

Value MXCachedDataLibrary::cachedValueForKey(const std::string& key, TrackAttributes& track) {
    Ref<MXCachedDataLibrary> library = sharedCachedDataLibrary();
    return library ? library->lockedValue(key, track) : Value();
}

void MXCachedDataLibrary::setValue(const Value& value, const std::string& forKey, TrackAttributes& forTrack) {
    if (Ref<MXCachedDataLibrary> library = sharedCachedDataLibrary()) library->storeValue(value, forKey, forTrack);
}

bool MXCachedDataLibrary::setBpm(const Value& bpm, TrackAttributes& forTrack) {
    Ref<MXCachedDataLibrary> library = sharedCachedDataLibrary();
    if (!library) return false;
    library->storeBpm(bpm, forTrack);
    return true;
}

bool MXCachedDataLibrary::setKey(const Value& key, TrackAttributes& forTrack) {
    Ref<MXCachedDataLibrary> library = sharedCachedDataLibrary();
    if (!library) return false;
    library->storeKey(key, forTrack);
    return true;
}

Value MXCachedDataLibrary::bpmForTrack(TrackAttributes& track) {
    Ref<MXCachedDataLibrary> library = sharedCachedDataLibrary();
    return library ? library->cachedBpm(track) : Value();
}

Value MXCachedDataLibrary::lockedValue(const std::string& key, TrackAttributes& track) {
    std::lock_guard guard(*this);
    const Value entry = objectForTrack(track);
    return entry.kind() == Value::Kind::Dictionary ? entry.dictionaryValue().get(key) : Value();
}

void MXCachedDataLibrary::storeValue(const Value& value, const std::string& key, TrackAttributes& track) {
    std::lock_guard guard(*this);
    Value entry = objectForTrack(track);
    std::string songKey = titleIDForTrack(track, true);
    if (entry.isNil()) entry = createdIfNotExistingLibraryEntryForSongWithID(songKey);
    if (entry.kind() != Value::Kind::Dictionary) return;
    if (entry.dictionaryValue().get(key) == value) return;
    Dictionary changed = entry.dictionaryValue();
    changed.set(key, value);
    setObject(Value(std::move(changed)), songKey);
}

std::string MXCachedDataLibrary::libraryLocation() const { return dataFolder() + "/Cached Data.plist"; }

void MXCachedDataLibrary::setProcessorClassNames(ProcessorClassNames names) {
    processorClassNames.store(names, std::memory_order_release);
}

Value MXCachedDataLibrary::versionDictionary() const {
    Dictionary versions;
    const ProcessorClassNames names = processorClassNames.load(std::memory_order_acquire);
    for (const std::string& name : names ? names() : std::vector<std::string>()) {
        const ClassInfo* info = ClassRegistry::shared().classNamed(name);
        if (!info) continue;
        const ClassInfo::ClassOperation* key = info->classOperation("analyzeInfoKey");
        const ClassInfo::ClassOperation* version = info->classOperation("analyzeInfoVersion");
        if (key && version) versions.set((*key)().stringValue(), (*version)());
    }
    return Value(std::move(versions));
}

}  // namespace mixlo
