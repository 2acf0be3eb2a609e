// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVCHistorySessionCSVExportOperation.h"

#include <cmath>
#include <filesystem>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaCSVWriter.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaExportFolder.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaExtensions.h"
#include "platform/runtime/AtomicFile.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVCHistorySessionCSVExportOperation, PVCHistorySessionExportOperation) {}

namespace {

// Years 1 to 9999: what the four-digit year of the text can show. A stored
// set may hold any number, and a time outside these is no time at all.
constexpr double kEarliestSeconds = -62135596800.0;
constexpr double kLatestSeconds = 253402300799.0;

std::string startTimeText(const Value& value) {
    if (value.kind() != Value::Kind::Date) return {};
    const double seconds = value.dateValue().secondsSince1970;
    if (!std::isfinite(seconds) || seconds < kEarliestSeconds || seconds > kLatestSeconds) return {};
    return iso8601String(value.dateValue());
}

std::string urlText(const Value& value) {
    if (value.kind() == Value::Kind::URL) return value.urlValue().string;
    return value.isString() ? value.stringValue() : std::string();
}

std::optional<std::string> progressDescription(const Value& name, const Value& artist) {
    if (!name.isString()) return std::nullopt;
    if (!artist.isString()) return name.stringValue();
    return name.stringValue() + " - " + artist.stringValue();
}

}  // namespace

PVCHistorySessionCSVExportOperation::PVCHistorySessionCSVExportOperation(Ref<Object> session, Url exportFileURL)
    : PVCHistorySessionExportOperation(std::move(session)), exportFileURL_(std::move(exportFileURL)) {}

std::string PVCHistorySessionCSVExportOperation::lineForTrack(Object& track) {
    const Value name = track.valueForKey("name");
    const Value artist = track.valueForKey("artist");
    const std::int64_t deck = track.valueForKey("historySessionEntryTurntableNumber").int64Value();
    std::string line;
    PVMediaCSVWriter::appendLine(line, {name.stringValue(), artist.stringValue(), urlText(track.valueForKey("URL")),
                                        startTimeText(track.valueForKey("historySessionEntryStartTime")),
                                        deck > 0 ? std::to_string(deck) : std::string()});
    return line;
}

void PVCHistorySessionCSVExportOperation::exportSession() {
    setExecuting(true);
    std::string text(kPVHistorySessionCSVHeader);
    PVMediaHistorySession* session = historySession();
    const std::vector<Ref<Object>> tracks = session ? session->historySessionTracks() : std::vector<Ref<Object>>();
    setTotalUnitCount(static_cast<std::int64_t>(tracks.size()));
    for (const Ref<Object>& track : tracks) {
        if (isCancelled()) {
            setExecuting(false);
            return;
        }
        if (!track) continue;
        text += lineForTrack(*track);
        completeUnit(progressDescription(track->valueForKey("name"), track->valueForKey("artist")));
    }
    if (isCancelled()) {
        setExecuting(false);
        return;
    }
    Ref<Error> error;
    if (!writeFileAtomically(exportFileURL_.path(), Data(text.begin(), text.end()), &error)) setError(error);
    setExecuting(false);
}

std::optional<Url> PVCHistorySessionCSVExportOperation::exportIntoPrivateFolder(Ref<Object> session,
                                                                                std::string_view fileName,
                                                                                Ref<Error>* error) {
    std::optional<Url> url = PVMediaExportFolder::fileURL(fileName, "csv", error);
    if (!url) return std::nullopt;
    // An earlier export of the same name goes first; if it cannot, the
    // atomic write replaces it.
    std::error_code ignored;
    std::filesystem::remove(url->path(), ignored);
    auto operation = make<PVCHistorySessionCSVExportOperation>(std::move(session), *url);
    operation->start();
    if (Ref<Error> failure = operation->error()) {
        mixlo::setError(error, std::move(failure));
        return std::nullopt;
    }
    return url;
}

}  // namespace mixlo
