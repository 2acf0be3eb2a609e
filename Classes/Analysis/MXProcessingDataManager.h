// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "Classes/Model/TrackAttributes.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// The analysis result files: one binary property list per track at
// documents/.quendra/Metadata/NN/ID.mixloMetadata, ID the track's title-ID
// hash and NN the CRC-32 of ID modulo 100. A file stored under the track's
// alternate hash or persistent ID is moved to the title-ID hash when read.
//
// Only identifiers of 1 to 64 characters from [0-9A-Za-z_-] name a file:
// any other (a persistent ID that is a URL, "..", "/") is never read, moved
// or deleted. Reads, moves and saves of one track are serialised.
struct MXProcessingDataManager {
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} << 20;

    static std::string analyzeFolderPath();
    // Made (and kept from backups) before any analysis starts.
    static bool createAnalyzeFolderIfItDoesNotExist();
    // "00" ... "99", for any string.
    static std::string analyzeSubfolderNameForTrackID(const std::string& identifier);
    static bool isSafeTrackID(const std::string& identifier);
    // Empty for an identifier that names no file.
    static std::optional<std::string> analyzeFilePathForTrackID(const std::string& identifier, bool creatingSubfolder);

    // The stored dictionary (stored form), or none. A file that does not
    // parse is moved aside and counts as missing; one over kMaxFileBytes or
    // not a regular file is not read.
    static std::optional<Dictionary> readProcessingResultForTrack(TrackAttributes& track);
    static bool writeProcessingResult(const Dictionary& stored, TrackAttributes& track);
    // The stored result in memory form, or none. Its tempo and key are
    // cached: before the answer on the main thread, queued to it from others.
    static std::optional<Dictionary> checkForSavedProcessingResultForTrack(TrackAttributes* track);
    // Merges a result (memory form) into the stored one and writes it, then
    // queues the caching of the new result's tempo and key to the main thread.
    static bool saveProcessingResult(const Dictionary& result, TrackAttributes* track);

    // Main thread: copies the result's "bpm" and "keyIndex" (the track's own
    // "Key" tag, when it has one, before the analysed key) into the cached
    // data library and announces each value stored. Nothing is stored or
    // announced while no library is registered.
    static void cacheData(const Dictionary& result, TrackAttributes& track);
};

}  // namespace mixlo
