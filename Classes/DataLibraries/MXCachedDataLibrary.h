// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "Classes/DataLibraries/MXAbstractDataLibrary.h"

namespace mixlo {

// The analysed tempo, key, gain and gain range of every track
// ("Cached Data.plist"), so that lists can show them without opening result
// files. Analysis threads write it: the class operations hold the library's
// lock for a whole lookup or update. The shared instance is the one
// registered with QOSingletonController under this class name (the launch's
// object factory makes it); while none is registered, caching stores nothing.
class MXCachedDataLibrary : public MXAbstractDataLibrary {
    MIXLO_OBJECT(MXCachedDataLibrary)
public:
    // The registered library, or nil.
    static Ref<MXCachedDataLibrary> sharedCachedDataLibrary();

    static Value cachedObjectForTrack(TrackAttributes& track);
    // A copy of the entry's value for the key, or nil.
    static Value cachedValueForKey(const std::string& key, TrackAttributes& track);
    // Stores the value when it differs from the stored one (then dirty).
    static void setValue(const Value& value, const std::string& forKey, TrackAttributes& forTrack);
    // True when a library took the value.
    static bool setBpm(const Value& bpm, TrackAttributes& forTrack);
    static bool setKey(const Value& key, TrackAttributes& forTrack);
    static void setGain(const Value& gain, TrackAttributes& forTrack) { setValue(gain, "gain", forTrack); }
    static void setGainRange(const Value& range, TrackAttributes& forTrack) { setValue(range, "gainRange", forTrack); }
    static Value bpmForTrack(TrackAttributes& track);
    static Value keyForTrack(TrackAttributes& track) { return cachedValueForKey("key", track); }
    static Value gainForTrack(TrackAttributes& track) { return cachedValueForKey("gain", track); }
    static Value gainRangeForTrack(TrackAttributes& track) { return cachedValueForKey("gainRange", track); }

    // What the class operations do on this instance, under its lock.
    virtual void storeBpm(const Value& bpm, TrackAttributes& track) { storeValue(bpm, "bpm", track); }
    virtual void storeKey(const Value& key, TrackAttributes& track) { storeValue(key, "key", track); }
    virtual Value cachedBpm(TrackAttributes& track) { return lockedValue("bpm", track); }
    void storeValue(const Value& value, const std::string& key, TrackAttributes& track);
    Value lockedValue(const std::string& key, TrackAttributes& track);

    std::string libraryLocation() const override;
    // Each analysis processor's result key -> its version.
    Value versionDictionary() const override;

    // The class names of the analysis processors whose versions are stored;
    // the analysis installs its list when it registers its classes. Until
    // then no version is stored.
    using ProcessorClassNames = std::vector<std::string> (*)();
    static void setProcessorClassNames(ProcessorClassNames names);
};

}  // namespace mixlo
