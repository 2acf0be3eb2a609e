// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Model/TrackAttributes.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Object.h"

namespace mixlo {

// A small store of per-track values: one binary property list in the hidden
// data folder, held whole in memory from the first use and written whole by
// synchronize() when it has changes. Entries are keyed by a track's title ID;
// a lookup by track moves an entry found under the track's alternate title ID
// or persistent ID to the title ID.
//
// The library's mutex is taken by the callers that share a library across
// threads (lock()/unlock()) and by synchronize() and the memory release; the
// other instance operations take none and expect the caller to hold it or to
// be the one thread that uses the library.
class MXAbstractDataLibrary : public Object {
    MIXLO_OBJECT(MXAbstractDataLibrary)
public:
    MXAbstractDataLibrary();

    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }

    // The whole library as a value, loaded on first use; nil when the file can
    // be neither read nor created (the next call tries again).
    Value mixloLibrary();
    // The song entries (song key -> entry); empty when the library is unusable.
    Dictionary allSongsSettingsDictionary();
    Value allSongsSettingsDictionaryFromDictionary(const Value& dictionary) const;

    bool dataBaseFileExists() const;
    // Writes a fresh empty library over whatever is at libraryLocation().
    bool createDataBaseFile();

    void addSongEntryDictionaryToDataBase(const Dictionary& entries);
    // nil for an empty ID; else the entry, made empty (and marked dirty) when missing.
    Value createdIfNotExistingLibraryEntryForSongWithID(const std::string& songID);
    Value objectForSongKey(const std::string& songKey);
    // The first entry found, moved to the first key.
    Value objectForAlternateSongKeys(const std::vector<std::string>& keys);
    // The track's entry by title ID, alternate title ID, persistent ID.
    virtual Value objectForTrack(TrackAttributes& track);
    void setObject(const Value& entry, const std::string& forSongKey);
    void removeObjectForSongKey(const std::string& songKey);
    virtual void removeKey(const std::string& key, const std::string& ofSongKey);

    // Writes the file when dirty; true when the file is up to date afterwards.
    virtual bool synchronize();
    // Ends the open background synchronisation, if any.
    void synchronizeWasFinished() { backgroundTaskOpen_.store(false); }
    bool synchronizeAndDeleteLibrary();
    // Nothing on this platform sends memory warnings; callers may.
    void handleLowMemoryWarning() { synchronizeAndDeleteLibrary(); }

    bool isDirty() const { return dirty_; }
    void setIsDirty(bool dirty) { dirty_ = dirty; }
    bool isLoaded() const { return loaded_; }
    bool isBackgroundTaskOpen() const { return backgroundTaskOpen_.load(); }

    // Hooks of a concrete library.
    virtual std::string libraryLocation() const;
    virtual std::optional<std::string> topLevelSongsKey() const { return std::nullopt; }
    virtual Value versionDictionary() const { return Value(); }
    virtual bool useBackgroundTaskForSynchronize() const { return false; }

protected:
    virtual void fetchMixloLibraryFromTheCloud() {}
    virtual void pushMixloLibraryToTheCloud() {}
    virtual void updateMixloLibraryVersion() {}

    // For subclasses: the song entries in place (load first with mixloLibrary()).
    Dictionary& songEntries() { return songs_; }
    // The hidden data folder of the profile this library was made in.
    const std::string& dataFolder() const { return dataFolder_; }

private:
    bool load();
    bool adopt(const Value& root);
    Value rootValue() const;
    bool writeData(const Data& data);

    std::mutex mutex_;
    std::string dataFolder_;
    bool loaded_ = false;
    bool dirty_ = false;
    Dictionary songs_;
    Dictionary rootExtras_;  // root keys beside the song entries ("versionInfo")
    std::atomic<bool> backgroundTaskOpen_{false};
};

}  // namespace mixlo
