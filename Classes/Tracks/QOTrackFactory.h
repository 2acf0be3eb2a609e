// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Tracks/QOTrack.h"

namespace mixlo {

// Turns anything picked or stored into a track of the right kind, and a
// track into its stored form. Stateless; any thread that may use tracks.
struct QOTrackFactory {
    // A track for: a track (itself), a device-library item, a library media
    // object, an archive dictionary, a file URL, a file asset or an imported
    // document. Nil, with a logged reason, for anything else.
    static Ref<QOTrack> trackForMediaObject(const Value& object);
    // {"Persistent ID", "Name", "Artist", "Duration", "URL Bookmark Data",
    // "Archived Object"}, each only when the track has it.
    static Dictionary archivedTrack(QOTrack& track);

    // The "Archived Object" data of a track that stores itself whole, and
    // back. Only the kinds allowed to be stored whole are decoded; anything
    // else logs "Warning: invalid media object: %@" and gives nil.
    static std::optional<Data> archivedObjectData(const QOTrack& track);
    static Ref<QOTrack> trackFromArchivedObjectData(const Value& data);
};

}  // namespace mixlo
