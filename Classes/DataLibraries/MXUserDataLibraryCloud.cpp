// SPDX-License-Identifier: GPL-3.0-or-later
// The cloud copy of the user data library: reads and writes of the shared
// file run on the cloud work queue under file coordination; queries and
// merges run on the main thread.
#include <filesystem>
#include <future>
#include <system_error>

#include "Classes/DataLibraries/MXUserDataLibrary.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/storage/CloudFileQuery.h"
#include "platform/storage/CloudFolder.h"
#include "platform/storage/FileCoordinator.h"

namespace mixlo {

namespace {

constexpr const char* kCloudFileName = "Cloud Preset Library.plist";
constexpr const char* kSongEntriesKey = "Song Entries";
// A shared file larger than this is not read: the library of a very large
// collection stays far below it.
constexpr std::uintmax_t kMaximumCloudFileSize = 64u << 20;

// The cloud copy's own queue: one at a time, so a start and an upload never overlap.
struct CloudWorkQueue {
    OperationQueue queue{1};
};

void onCloudQueue(std::function<void()> work) {
    SharedInstance<CloudWorkQueue>::get().queue.addOperation([work = std::move(work)](Operation&) { work(); });
}

void onMainAndWait(const std::function<void()>& block) {
    if (isMainThread()) {
        block();
        return;
    }
    std::promise<void> done;
    RunLoop::main().dispatchAsync([&] {
        block();
        done.set_value();
    });
    done.get_future().wait();
}

// The parsed cloud file, or nil (missing, not a plain file, too large, damaged).
Value readCloudLibrary(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return Value();
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaximumCloudFileSize) {
        log("Warning: the cloud library %@ is too large to read", path);
        return Value();
    }
    Data data;
    if (!readWholeFile(path, data)) return Value();
    return PropertyList::fromData(data);
}

}  // namespace

bool MXUserDataLibrary::iCloudAvailable() {
    if (isMainThread()) {
        log("Error: iCloudAvailable called from main thread");
        return false;
    }
    return UserDefaults::standard().boolForKey(kMXiCloudEnabled) && !CloudFolder::path().empty();
}

std::string MXUserDataLibrary::iCloudURL() const {
    const std::string folder = CloudFolder::path();
    return folder.empty() ? std::string() : folder + "/" + kCloudFileName;
}

void MXUserDataLibrary::fetchMixloLibraryFromTheCloud() {
    Ref<MXUserDataLibrary> self(this);
    onCloudQueue([self] { self->startCloudCopy(); });
}

void MXUserDataLibrary::startCloudCopy() {
    if (iCloudWasStarted_.load() || !iCloudAvailable()) return;
    readFromCloudFile();
    const std::string fileName = std::filesystem::path(iCloudURL()).filename().string();
    if (fileName.empty()) return;
    onMainAndWait([&] { doUpdateQueryForFileName(fileName); });
    iCloudWasStarted_.store(true);
}

void MXUserDataLibrary::readFromCloudFile() {
    if (isMainThread()) {
        log("Error: readFromCloudFile should not be called from main thread");
        return;
    }
    const std::string path = iCloudURL();
    Value cloud;
    FileCoordinator::coordinate(path, FileCoordinator::Access::Reading, [&] { cloud = readCloudLibrary(path); });
    Ref<MXUserDataLibrary> self(this);
    RunLoop::main().dispatchAsync([self, cloud] { self->addCloudDataToLocal(cloud); });
}

void MXUserDataLibrary::addCloudDataToLocal(const Value& cloudLibrary) {
    if (!isMainThread()) {
        log("Error: addCloudDataToLocal was not called from main thread");
        return;
    }
    const Value songs = allSongsSettingsDictionaryFromDictionary(cloudLibrary);
    if (songs.kind() == Value::Kind::Dictionary && !songs.dictionaryValue().empty()) {
        std::lock_guard guard(*this);
        Dictionary entries;
        for (const auto& [songKey, entry] : songs.dictionaryValue())
            if (entry.kind() == Value::Kind::Dictionary) entries.set(songKey, entry);
        addSongEntryDictionaryToDataBase(entries);
    }
    MXModel& model = currentModel();
    applyAllSavedKeypathsToTurntable(*model.turntable1());
    applyAllSavedKeypathsToTurntable(*model.turntable2());
}

void MXUserDataLibrary::doUpdateQueryForFileName(const std::string& fileName) {
    if (!isMainThread()) {
        log("Error: doUpdateQueryForFileName called from background thread");
        return;
    }
    if (updateQuery_) updateQuery_->stop();
    updateQuery_ = make<CloudFileQuery>(CloudFolder::path(), fileName, kCloudBatchingInterval);
    WeakRef<MXUserDataLibrary> weak(this);
    updateQuery_->setDidUpdate([weak](CloudFileQuery& query) {
        if (Ref<MXUserDataLibrary> library = weak.lock()) library->metadataQueryDidUpdate(query);
    });
    updateQuery_->start();
    lastWrittenToiCloudTime_.store(-std::numeric_limits<double>::infinity());
}

void MXUserDataLibrary::metadataQueryDidUpdate(CloudFileQuery& query) {
    // An update soon after this library began an upload is its own write coming back.
    if (RunLoop::main().clock().now() - lastWrittenToiCloudTime_.load() < kOwnWriteWindow) return;
    Ref<CloudFileQuery> held(&query);
    held->disableUpdates();
    Ref<MXUserDataLibrary> self(this);
    onCloudQueue([self, held] {
        if (held->hasResult() && self->iCloudAvailable()) self->readFromCloudFile();
        RunLoop::main().dispatchAsync([held] { held->enableUpdates(); });
    });
}

void MXUserDataLibrary::pushMixloLibraryToTheCloud() {
    Ref<MXUserDataLibrary> self(this);
    onCloudQueue([self] { self->upload(); });
}

void MXUserDataLibrary::upload() {
    if (!iCloudAvailable()) {
        synchronizeWasFinished();
        return;
    }
    lastWrittenToiCloudTime_.store(RunLoop::main().clock().now());
    uploadOrWriteToFile();
}

void MXUserDataLibrary::uploadOrWriteToFile() {
    if (isMainThread()) {
        log("Error: uploadOrWriteToFile called from main thread");
        return;
    }
    const std::string fileName = std::filesystem::path(iCloudURL()).filename().string();
    if (fileName.empty()) {
        synchronizeWasFinished();
        return;
    }
    onMainAndWait([&] { doQuery(fileName); });
}

void MXUserDataLibrary::doQuery(const std::string& fileName) {
    if (!isMainThread()) {
        log("Error: doQuery called from background thread");
        return;
    }
    Ref<CloudFileQuery> query = make<CloudFileQuery>(CloudFolder::path(), fileName, 0.0);
    Ref<MXUserDataLibrary> self(this);
    query->setDidFinishGathering(
        [self](CloudFileQuery& gathered) { self->metadataQueryDidFinishGathering(Ref<CloudFileQuery>(&gathered)); });
    query->start();
}

void MXUserDataLibrary::metadataQueryDidFinishGathering(const Ref<CloudFileQuery>& query) {
    if (!isMainThread()) {
        log("Error: metadataQueryDidFinishGathering called from a background thread");
        return;
    }
    query->disableUpdates();
    Ref<MXUserDataLibrary> self(this);
    onCloudQueue([self, query] {
        // A plain folder keeps no conflicting versions of a file, so there are none to resolve.
        if (query->hasResult())
            RunLoop::main().dispatchAsync([self] { self->writeToCloudFile(); });
        else
            RunLoop::main().dispatchAsync([self] { self->moveFileToCloud(); });
        onMainAndWait([&] { query->stop(); });
    });
}

void MXUserDataLibrary::moveFileToCloud() {
    if (!isMainThread()) {
        log("Error: moveFileToCloud not called from main thread");
        return;
    }
    Value library;
    {
        std::lock_guard guard(*this);
        library = mixloLibrary();
    }
    Ref<MXUserDataLibrary> self(this);
    onCloudQueue([self, library] {
        const Data data = PropertyList::toData(library, PropertyList::Format::Binary);
        const std::string staged = self->localCloudLibraryLocation();
        if (!data.empty() && writeFileAtomically(staged, data)) {
            const std::string destination = self->iCloudURL();
            FileCoordinator::coordinate(destination, FileCoordinator::Access::Writing,
                                        [&] { CloudFolder::makeUbiquitous(staged, destination); });
        }
        self->synchronizeWasFinished();
    });
}

void MXUserDataLibrary::writeToCloudFile() {
    if (!isMainThread()) {
        log("Error: writeToCloudFile has to be called from main thread");
        return;
    }
    Dictionary local;
    {
        std::lock_guard guard(*this);
        local = allSongsSettingsDictionary();
    }
    Ref<MXUserDataLibrary> self(this);
    onCloudQueue([self, local] {
        const std::string path = self->iCloudURL();
        Ref<Error> error;
        const bool coordinated = FileCoordinator::coordinate(
            path, FileCoordinator::Access::Writing,
            [&] {
                const Value cloud = readCloudLibrary(path);
                if (cloud.kind() != Value::Kind::Dictionary) {
                    log("Error parsing the cloud data as a mutable dictionary info:%@", path);
                    return;
                }
                Dictionary root = cloud.dictionaryValue();
                const Value existing = root.get(kSongEntriesKey);
                Dictionary songs = existing.kind() == Value::Kind::Dictionary ? existing.dictionaryValue()
                                                                              : Dictionary();
                for (const auto& [songKey, entry] : local) songs.set(songKey, entry);
                root.set(kSongEntriesKey, Value(std::move(songs)));
                Ref<Error> writeError;
                const Data data =
                    PropertyList::toData(Value(std::move(root)), PropertyList::Format::Binary, &writeError);
                if (data.empty()) {
                    log("Error parsing the mutable dictionary as nsdata info:%@", writeError);
                    return;
                }
                if (!writeFileAtomically(path, data, &writeError))
                    log("Warning: data was not succesfully written to iCloud");
            },
            &error);
        if (!coordinated) log("Error coordinate read and write: %@", error);
        self->synchronizeWasFinished();
    });
}

}  // namespace mixlo
