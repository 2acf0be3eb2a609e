// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "Classes/Model/TrackAttributes.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Object.h"

namespace mixlo {

class Turntable;

// The user's own values per track (manual tempo, down-beat, grid start),
// stored as deck key paths and their values in an entry addressed by the
// track's title ID. The library that stores them registers its instance with
// QOSingletonController under this class name; while none is registered,
// edits change only the song.
class MXUserDataLibrary : public Object {
    MIXLO_OBJECT(MXUserDataLibrary)
public:
    // The registered library, or nil.
    static Ref<MXUserDataLibrary> sharedUserDataLibrary();

    // The track's entry (deck key path -> value), or nil.
    virtual Value objectForTrack(TrackAttributes& track) = 0;
    // Removes a key path from the entry of a title ID, when present.
    virtual void removeKey(const std::string& keyPath, const std::string& ofSongKey) = 0;
    // Stores the deck's current values of the key paths in its track's entry.
    virtual void saveKeyPaths(const std::vector<std::string>& keyPaths, Turntable& ofTurntable) = 0;
};

}  // namespace mixlo
