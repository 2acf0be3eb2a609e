// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Model/TrackAttributes.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Object.h"

namespace mixlo {

// The analysed tempo and key of every track, kept where the library lists
// can show them without opening result files. The library that stores them
// registers its instance with QOSingletonController under this class name;
// while none is registered, caching stores nothing.
class MXCachedDataLibrary : public Object {
    MIXLO_OBJECT(MXCachedDataLibrary)
public:
    // The registered library, or nil.
    static Ref<MXCachedDataLibrary> sharedCachedDataLibrary();
    // Through the shared library; false when there is none.
    static bool setBpm(const Value& bpm, TrackAttributes& forTrack);
    static bool setKey(const Value& key, TrackAttributes& forTrack);
    // The cached tempo number, or nil.
    static Value bpmForTrack(TrackAttributes& track);

    virtual void storeBpm(const Value& bpm, TrackAttributes& track) = 0;
    virtual void storeKey(const Value& key, TrackAttributes& track) = 0;
    virtual Value cachedBpm(TrackAttributes& track) = 0;
    // Writes the library to its file.
    virtual void synchronize() = 0;
};

}  // namespace mixlo
