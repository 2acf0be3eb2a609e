// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Browsing/PVCHistorySessionExportOperation.h"

namespace mixlo {

// The first line of every exported set, line feed included (42 bytes).
inline constexpr std::string_view kPVHistorySessionCSVHeader = "\"Name\",\"Artist\",\"URL\",\"Start Time\",\"Deck\"\n";

// Writes a set as comma-separated text (see PVMediaCSVWriter), one line per
// track in the set's order: name, artist, URL, start time (ISO 8601, UTC)
// and the deck when above 0. Runs on the calling thread from start to end;
// cancelled before a track or before the write, it writes nothing and leaves
// the error nil. The file is replaced atomically.
class PVCHistorySessionCSVExportOperation : public PVCHistorySessionExportOperation {
    MIXLO_OBJECT(PVCHistorySessionCSVExportOperation)
public:
    PVCHistorySessionCSVExportOperation() = default;
    PVCHistorySessionCSVExportOperation(Ref<Object> session, Url exportFileURL);

    const Url& exportFileURL() const { return exportFileURL_; }
    void exportSession() override;

    // The Export action's file: the set written into the process's private
    // export folder as "<fileName>.csv" (a safe name the caller made),
    // replacing an earlier export of that name. Its URL, or nothing with the
    // failure of the folder, the name or the write.
    static std::optional<Url> exportIntoPrivateFolder(Ref<Object> session, std::string_view fileName,
                                                      Ref<Error>* error = nullptr);
    // One track's line, line feed included.
    static std::string lineForTrack(Object& track);

private:
    Url exportFileURL_;
};

}  // namespace mixlo
