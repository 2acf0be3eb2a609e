// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DataLibraries/MXAbstractDataLibrary.h"

#include <filesystem>
#include <system_error>

#include "Classes/DataLibraries/TitleID.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXAbstractDataLibrary, Object) {}

namespace {
constexpr const char* kVersionInfoKey = "versionInfo";
}

MXAbstractDataLibrary::MXAbstractDataLibrary() : dataFolder_(AppFolders::documents() + "/.quendra") {}

std::string MXAbstractDataLibrary::libraryLocation() const {
    log("Need to override libraryLocation in subclass");
    return "";
}

Value MXAbstractDataLibrary::mixloLibrary() {
    if (!loaded_ && !load()) return Value();
    return rootValue();
}

Dictionary MXAbstractDataLibrary::allSongsSettingsDictionary() {
    if (!loaded_ && !load()) return Dictionary();
    return songs_;
}

Value MXAbstractDataLibrary::allSongsSettingsDictionaryFromDictionary(const Value& dictionary) const {
    if (const std::optional<std::string> key = topLevelSongsKey())
        return dictionary.kind() == Value::Kind::Dictionary ? dictionary.dictionaryValue().get(*key) : Value();
    return dictionary;
}

bool MXAbstractDataLibrary::dataBaseFileExists() const {
    std::error_code error;
    return std::filesystem::exists(libraryLocation(), error);
}

bool MXAbstractDataLibrary::createDataBaseFile() {
    Dictionary root;
    if (const std::optional<std::string> key = topLevelSongsKey()) root.set(*key, Value(Dictionary()));
    if (Value version = versionDictionary(); !version.isNil()) root.set(kVersionInfoKey, version);
    Ref<Error> error;
    const Data data = PropertyList::toData(Value(root), PropertyList::Format::Binary, &error);
    if (data.empty()) {
        log("Error: %@", error ? error->localizedDescription() : std::string("serialisation failed"));
        return false;
    }
    const std::string path = libraryLocation();
    if (path.empty()) return false;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return writeFileAtomically(path, data, &error);
}

bool MXAbstractDataLibrary::load() {
    const std::string path = libraryLocation();
    if (path.empty()) return false;
    if (!dataBaseFileExists() && !createDataBaseFile()) return false;
    Ref<Error> error;
    Value root = PropertyList::readFile(path, &error);
    if (root.kind() != Value::Kind::Dictionary) {
        // Unusable content is kept aside (the reader already did so for a
        // file it could not parse) before an empty library takes its place.
        if (!root.isNil()) {
            moveAsideDamagedFile(path);
            error = Error::make(PropertyList::kErrorDomain, PropertyList::Damaged, "the root is not a dictionary");
        }
        log("Warning: the data library %@ could not be read and starts empty: %@", path, error);
        if (!createDataBaseFile()) return false;
        root = PropertyList::readFile(path, &error);
        if (root.kind() != Value::Kind::Dictionary) return false;
    }
    if (!adopt(root)) return false;
    loaded_ = true;
    if (Value version = versionDictionary(); !version.isNil() && !rootExtras_.contains(kVersionInfoKey))
        rootExtras_.set(kVersionInfoKey, version);
    updateMixloLibraryVersion();
    fetchMixloLibraryFromTheCloud();
    return true;
}

bool MXAbstractDataLibrary::adopt(const Value& rootValue) {
    const Dictionary& root = rootValue.dictionaryValue();
    songs_ = Dictionary();
    rootExtras_ = Dictionary();
    if (const std::optional<std::string> key = topLevelSongsKey()) {
        for (const auto& [name, value] : root) {
            if (name == *key) {
                if (value.kind() == Value::Kind::Dictionary) songs_ = value.dictionaryValue();
            } else {
                rootExtras_.set(name, value);
            }
        }
    } else {
        for (const auto& [name, value] : root) {
            if (name == kVersionInfoKey)
                rootExtras_.set(name, value);
            else
                songs_.set(name, value);
        }
    }
    return true;
}

Value MXAbstractDataLibrary::rootValue() const {
    if (const std::optional<std::string> key = topLevelSongsKey()) {
        Dictionary root = rootExtras_;
        root.set(*key, Value(songs_));
        return Value(std::move(root));
    }
    Dictionary root = songs_;
    if (const Value* version = rootExtras_.find(kVersionInfoKey)) root.set(kVersionInfoKey, *version);
    return Value(std::move(root));
}

void MXAbstractDataLibrary::addSongEntryDictionaryToDataBase(const Dictionary& entries) {
    if (!loaded_ && !load()) return;
    for (const auto& [key, entry] : entries) songs_.set(key, entry);
    dirty_ = true;
}

Value MXAbstractDataLibrary::createdIfNotExistingLibraryEntryForSongWithID(const std::string& songID) {
    if (songID.empty() || (!loaded_ && !load())) return Value();
    if (const Value* entry = songs_.find(songID)) return *entry;
    songs_.set(songID, Value(Dictionary()));
    dirty_ = true;
    return Value(Dictionary());
}

Value MXAbstractDataLibrary::objectForSongKey(const std::string& songKey) {
    if (!loaded_ && !load()) return Value();
    return songs_.get(songKey);
}

Value MXAbstractDataLibrary::objectForAlternateSongKeys(const std::vector<std::string>& keys) {
    if (keys.empty() || (!loaded_ && !load())) return Value();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Value* found = songs_.find(keys[i]);
        if (!found) continue;
        if (i == 0) return *found;
        const Value entry = *found;
        if (!keys[0].empty()) {
            songs_.set(keys[0], entry);
            for (std::size_t k = 1; k < keys.size(); ++k) songs_.remove(keys[k]);
            dirty_ = true;
        }
        return entry;
    }
    return Value();
}

Value MXAbstractDataLibrary::objectForTrack(TrackAttributes& track) {
    const std::string titleID = titleIDForTrack(track, true);
    if (titleID.empty()) return Value();
    // A key equal to the title ID is left out: removing it after the move
    // would drop the entry just moved there.
    std::vector<std::string> keys{titleID};
    for (std::string key : {titleIDForTrack(track, false), track.persistentID()})
        if (!key.empty() && key != titleID) keys.push_back(std::move(key));
    return objectForAlternateSongKeys(keys);
}

void MXAbstractDataLibrary::setObject(const Value& entry, const std::string& forSongKey) {
    if (entry.isNil() || (!loaded_ && !load())) return;
    songs_.set(forSongKey, entry);
    dirty_ = true;
}

void MXAbstractDataLibrary::removeObjectForSongKey(const std::string& songKey) {
    if (!loaded_ && !load()) return;
    songs_.remove(songKey);
    dirty_ = true;
}

void MXAbstractDataLibrary::removeKey(const std::string& key, const std::string& ofSongKey) {
    if (!loaded_ && !load()) return;
    const Value* entry = songs_.find(ofSongKey);
    if (!entry || entry->kind() != Value::Kind::Dictionary || !entry->dictionaryValue().contains(key)) return;
    Dictionary changed = entry->dictionaryValue();
    changed.remove(key);
    songs_.set(ofSongKey, Value(std::move(changed)));
    dirty_ = true;
}

bool MXAbstractDataLibrary::synchronize() {
    std::lock_guard guard(mutex_);
    if (!dirty_) return true;
    if (useBackgroundTaskForSynchronize()) {
        if (backgroundTaskOpen_.exchange(true)) {
            log("Error: synchronizing data library while background task is still in progress.");
            return false;
        }
    }
    if (!loaded_ && !load()) {
        synchronizeWasFinished();
        return false;
    }
    Ref<Error> error;
    const Data data = PropertyList::toData(rootValue(), PropertyList::Format::Binary, &error);
    pushMixloLibraryToTheCloud();
    if (data.empty()) {
        log("Error: %@", error);
        return false;
    }
    return writeData(data);
}

bool MXAbstractDataLibrary::writeData(const Data& data) {
    Ref<Error> error;
    if (!writeFileAtomically(libraryLocation(), data, &error)) {
        log("Error: %@", error);
        return false;
    }
    dirty_ = false;
    return true;
}

bool MXAbstractDataLibrary::synchronizeAndDeleteLibrary() {
    const bool written = synchronize();
    std::lock_guard guard(mutex_);
    // Changes that did not reach the file stay in memory for the next try.
    if (dirty_) return written;
    loaded_ = false;
    songs_ = Dictionary();
    rootExtras_ = Dictionary();
    return written;
}

}  // namespace mixlo
