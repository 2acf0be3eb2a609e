// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/MXCachedDataLibrary.h"

#include "Classes/App/Support/QOSingletonController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXCachedDataLibrary, Object) {}

Ref<MXCachedDataLibrary> MXCachedDataLibrary::sharedCachedDataLibrary() {
    Ref<Object> instance = QOSingletonController::shared().registeredInstance(staticClassInfo().name());
    return Ref<MXCachedDataLibrary>(dynamic_cast<MXCachedDataLibrary*>(instance.get()));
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

}  // namespace mixlo
