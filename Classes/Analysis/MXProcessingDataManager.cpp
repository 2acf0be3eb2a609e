// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/MXProcessingDataManager.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "Classes/Analysis/AnalysisNotifications.h"
#include "Classes/Analysis/MXProcessingUtils.h"
#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/DataLibraries/MXCachedDataLibrary.h"
#include "Classes/DataLibraries/TitleID.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace fs = std::filesystem;

namespace {

constexpr const char* kExtension = ".mixloMetadata";

// One lock per track identifier, kept for the life of the process (a few
// bytes per track analysed).
struct TrackLocks {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<std::mutex>> byIdentifier;
};

std::mutex& lockForTrackID(const std::string& identifier) {
    TrackLocks& locks = SharedInstance<TrackLocks>::get();
    std::lock_guard<std::mutex> guard(locks.mutex);
    auto& lock = locks.byIdentifier[identifier];
    if (!lock) lock = std::make_unique<std::mutex>();
    return *lock;
}

// A key of the track's lock: its title-ID hash, or a placeholder for a track
// whose identifier has no hash (its saves still do not run side by side).
std::string lockKey(TrackAttributes& track) { return titleIDHash(track).value_or(std::string("\t") + track.name()); }

enum class ReadOutcome { Read, Missing, Damaged };

ReadOutcome readStored(const std::string& path, Dictionary& out) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::is_regular_file(status)) return ReadOutcome::Missing;
    const auto size = fs::file_size(path, ec);
    if (ec) return ReadOutcome::Missing;
    if (size > MXProcessingDataManager::kMaxFileBytes) {
        log("Error: %@", Value("analysis file '" + path + "' is too large to read"));
        return ReadOutcome::Missing;
    }
    Data bytes;
    Ref<Error> error;
    if (!readWholeFile(path, bytes, &error)) return ReadOutcome::Missing;
    const Value parsed = PropertyList::fromData(bytes, &error);
    if (parsed.kind() != Value::Kind::Dictionary) {
        log("Error: %@", error ? Value(error) : Value("analysis file '" + path + "' holds no dictionary"));
        moveAsideDamagedFile(path);
        return ReadOutcome::Damaged;
    }
    out = parsed.dictionaryValue();
    fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
    if (ec) log("Error: %@", Value(ec.message()));
    return ReadOutcome::Read;
}

bool writeStored(const Dictionary& stored, const std::string& path) {
    Ref<Error> error;
    const Data bytes = PropertyList::toData(Value(stored), PropertyList::Format::Binary, &error);
    if (bytes.empty()) {
        log("Error: %@", Value(error));
        return false;
    }
    if (!writeFileAtomically(path, bytes, &error)) {
        log("Error: unable to save processing result to '%@' - %@", Value(path), Value(error));
        return false;
    }
    return true;
}

std::optional<Dictionary> readLocked(TrackAttributes& track) {
    const auto hash = titleIDHash(track);
    if (!hash) return std::nullopt;
    const auto path = MXProcessingDataManager::analyzeFilePathForTrackID(*hash, false);
    Dictionary stored;
    if (path && readStored(*path, stored) == ReadOutcome::Read) return stored;
    // Files saved under the track's older identifiers move to the hash.
    std::vector<std::string> older;
    if (auto alternate = alternateTitleIDHash(track)) older.push_back(*alternate);
    older.push_back(track.persistentID());
    for (const std::string& identifier : older) {
        if (identifier == *hash) continue;
        const auto oldPath = MXProcessingDataManager::analyzeFilePathForTrackID(identifier, false);
        if (!oldPath || readStored(*oldPath, stored) != ReadOutcome::Read) continue;
        stored.set("info", Value(MXProcessingUtils::infoDictionaryForTrack(&track)));
        const auto newPath = MXProcessingDataManager::analyzeFilePathForTrackID(*hash, true);
        // The new file first: a failed write leaves the old one in place.
        if (newPath && writeStored(stored, *newPath)) {
            std::error_code ec;
            fs::remove(*oldPath, ec);
        }
        return stored;
    }
    return std::nullopt;
}

// Caches on the main thread: at once when there already, else queued. A
// track that is not an object cannot be kept for later and is cached where
// the caller is.
void cacheOnMainThread(const Dictionary& result, TrackAttributes& track) {
    Ref<Object> object(dynamic_cast<Object*>(&track));
    if (isMainThread() || !object) {
        MXProcessingDataManager::cacheData(result, track);
        return;
    }
    RunLoop::main().dispatchAsync([result, object] {
        if (auto* attributes = dynamic_cast<TrackAttributes*>(object.get()))
            MXProcessingDataManager::cacheData(result, *attributes);
    });
}

}  // namespace

std::string MXProcessingDataManager::analyzeFolderPath() { return AppFolders::documents() + "/.quendra/Metadata"; }

bool MXProcessingDataManager::createAnalyzeFolderIfItDoesNotExist() {
    const std::string folder = analyzeFolderPath();
    if (!QOAppUtilities::createFolderIfItDoesNotExist(folder)) return false;
    QOAppUtilities::markFileAsExcludedFromBackup(folder);
    return true;
}

std::string MXProcessingDataManager::analyzeSubfolderNameForTrackID(const std::string& identifier) {
    std::string ascii = identifier;
    for (char& c : ascii)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(ascii.data()), static_cast<uInt>(ascii.size()));
    char name[8];
    std::snprintf(name, sizeof name, "%02u", static_cast<unsigned>(crc % 100));
    return name;
}

bool MXProcessingDataManager::isSafeTrackID(const std::string& identifier) {
    if (identifier.empty() || identifier.size() > 64) return false;
    for (char c : identifier) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
                        c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::string> MXProcessingDataManager::analyzeFilePathForTrackID(const std::string& identifier,
                                                                              bool creatingSubfolder) {
    if (!isSafeTrackID(identifier)) return std::nullopt;
    const std::string folder = analyzeFolderPath() + "/" + analyzeSubfolderNameForTrackID(identifier);
    if (creatingSubfolder) QOAppUtilities::createFolderIfItDoesNotExist(folder);
    return folder + "/" + identifier + kExtension;
}

std::optional<Dictionary> MXProcessingDataManager::readProcessingResultForTrack(TrackAttributes& track) {
    std::lock_guard<std::mutex> guard(lockForTrackID(lockKey(track)));
    return readLocked(track);
}

bool MXProcessingDataManager::writeProcessingResult(const Dictionary& stored, TrackAttributes& track) {
    std::lock_guard<std::mutex> guard(lockForTrackID(lockKey(track)));
    const auto hash = titleIDHash(track);
    const auto path = hash ? analyzeFilePathForTrackID(*hash, true) : std::nullopt;
    return path && writeStored(stored, *path);
}

std::optional<Dictionary> MXProcessingDataManager::checkForSavedProcessingResultForTrack(TrackAttributes* track) {
    if (!track) return std::nullopt;
    auto stored = readProcessingResultForTrack(*track);
    if (!stored) return std::nullopt;
    Dictionary converted = MXProcessingUtils::convertSavedProcessingResult(std::move(*stored));
    cacheOnMainThread(converted, *track);
    return converted;
}

bool MXProcessingDataManager::saveProcessingResult(const Dictionary& result, TrackAttributes* track) {
    if (!track) return false;
    std::lock_guard<std::mutex> guard(lockForTrackID(lockKey(*track)));
    Dictionary merged;
    if (auto stored = readLocked(*track)) merged = MXProcessingUtils::convertSavedProcessingResult(std::move(*stored));
    for (const auto& [key, entry] : result) merged.set(key, entry);
    const Dictionary converted = MXProcessingUtils::convertProcessingResultForSaving(std::move(merged), track);
    const auto hash = titleIDHash(*track);
    const auto path = hash ? analyzeFilePathForTrackID(*hash, true) : std::nullopt;
    const bool written = path && writeStored(converted, *path);
    // Not awaited, even on the main thread.
    Ref<Object> object(dynamic_cast<Object*>(track));
    if (object) {
        RunLoop::main().dispatchAsync([result, object] {
            if (auto* attributes = dynamic_cast<TrackAttributes*>(object.get()))
                MXProcessingDataManager::cacheData(result, *attributes);
        });
    } else {
        cacheData(result, *track);
    }
    return written;
}

void MXProcessingDataManager::cacheData(const Dictionary& result, TrackAttributes& track) {
    const Value bpm = valueForKeyPath(Value(result), "beatGridInfo.bpm");
    Value key = valueForKeyPath(Value(result), "keyInfo.keyIndex");
    const bool bpmStored = !bpm.isNilOrNull() && MXCachedDataLibrary::setBpm(bpm, track);
    bool keyStored = false;
    if (!key.isNilOrNull()) {
        // The track's own key tag wins over the analysed key.
        const Value tagged = track.objectForKey("Key");
        if (tagged.isNumber() && tagged.intValue() != -1) key = Value(tagged.intValue());
        keyStored = MXCachedDataLibrary::setKey(key, track);
    }
    auto* object = dynamic_cast<Object*>(&track);
    auto userInfo = [&](const char* numberKey, const Value& number) {
        Dictionary info;
        if (object) info.set("track", Value(object));
        // A track without a persistent ID leaves the key out.
        const std::string persistentID = track.persistentID();
        if (!persistentID.empty()) info.set("persistentID", Value(persistentID));
        info.set(numberKey, number);
        return info;
    };
    if (bpmStored)
        NotificationCenter::defaultCenter().post(kMXBPMAddedToCachedDataNotification, object, userInfo("bpmNum", bpm));
    if (keyStored)
        NotificationCenter::defaultCenter().post(kMXKeyAddedToCachedDataNotification, object, userInfo("keyNum", key));
}

}  // namespace mixlo
