// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "Classes/Model/TrackAttributes.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Value.h"

namespace mixlo {

inline constexpr const char* kMXBPMDetector = "MXBPMDetector";
inline constexpr const char* kMXZGainDetector = "MXZGainDetector";
inline constexpr const char* kMXWaveformProcessor = "MXWaveformProcessor";
inline constexpr const char* kMXWaveformColorsProcessor = "MXWaveformColorsProcessor";
inline constexpr const char* kMXKeyDetector = "MXKeyDetector";
inline constexpr const char* kAnalyzeInfoVersionKey = "version";
inline constexpr const char* kAnalyzeInfoErrorOccuredKey = "errorOccured";

// Which processors run here, which owns a key, when stored information is
// obsolete, and the stored form of whole processing results.
struct MXProcessingUtils {
    // The processors in feeding order: the loudness and key detectors only
    // with more than one core, the key detector only while key detection is on.
    static std::vector<std::string> allProcessorClassNames();
    // Among allProcessorClassNames(): the class whose key this is, or null.
    static const ClassInfo* processorClassForIdentifier(const std::string& key);

    // -1, 0 or 1: the class's version against the stored one (0 when no
    // class owns the key, or the entry has no version).
    static int compareVersionNumberForProcessorIdentifier(const std::string& key, const Dictionary& result);
    static bool isVersionObsoleteOfProcessorIdentifier(const std::string& key, const Dictionary& result);
    static bool isObsoleteProcessorIdentifier(const std::string& key, const Dictionary& result);
    static bool isInvalidDueToProcessingErrorForProcessorIdentifier(const std::string& key, const Dictionary& result);

    // The processors still to run for a track given what is stored: none
    // for a current entry (failed or not), no key detection for a track that
    // carries its own key.
    static std::vector<std::string> processorClassNamesThatNeedToBeAnalyzed(const Dictionary* stored,
                                                                            TrackAttributes* track);

    // "Name", "Artist" and "Duration" (whole seconds, at least 1) of a track.
    static Dictionary infoDictionaryForTrack(TrackAttributes* track);

    // Every owned entry in its stored form, plus "info".
    static Dictionary convertProcessingResultForSaving(Dictionary result, TrackAttributes* track);
    // Every owned entry back in memory form, "info" removed. An owned entry
    // that is not a dictionary or whose blocks are unusable is dropped (with
    // a warning), so that its processor runs again; the others stay.
    static Dictionary convertSavedProcessingResult(Dictionary result);
};

}  // namespace mixlo
