// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/storage/CloudKeyValueStore.h"

#include <cerrno>
#include <filesystem>

#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/storage/CloudFileQuery.h"
#include "platform/storage/CloudFolder.h"
#include "platform/storage/FileCoordinator.h"

namespace mixlo {

namespace {

// Every key whose value differs between the two, but `except`, in a stable
// order: those of `before` first.
Array differingKeys(const Dictionary& before, const Dictionary& after, const std::string& except) {
    Array keys;
    for (const auto& [key, value] : before)
        if (key != except && after.get(key) != value) keys.push_back(Value(key));
    for (const auto& [key, value] : after)
        if (key != except && !before.contains(key)) keys.push_back(Value(key));
    return keys;
}

}  // namespace

CloudKeyValueStore::CloudKeyValueStore(std::string folder) : folder_(std::move(folder)) {
    // Without a folder (one that could not be made) there is no store: never a file in the working folder.
    if (!folder_.empty()) path_ = (std::filesystem::path(folder_) / kFileName).string();
}

CloudKeyValueStore::~CloudKeyValueStore() {
    if (query_) query_->stop();
}

CloudKeyValueStore& CloudKeyValueStore::defaultStore() {
    return SharedInstance<CloudKeyValueStore>::get([] { return make<CloudKeyValueStore>(CloudFolder::path()); });
}

Value CloudKeyValueStore::objectForKey(const std::string& key) const { return seen_.get(key); }

std::optional<Dictionary> CloudKeyValueStore::readFile() const {
    Data bytes;
    Ref<Error> error;
    if (!readWholeFile(path_, bytes, &error, kMaxBytes)) {
        if (error && error->code() == ENOENT) return Dictionary{};
        log("Warning: the cloud key-value store %@ cannot be read: %@", path_,
            error ? error->localizedDescription() : std::string());
        return std::nullopt;
    }
    if (bytes.empty()) return Dictionary{};
    Value root = PropertyList::fromData(bytes, &error);
    if (root.kind() != Value::Kind::Dictionary) {
        log("Warning: the cloud key-value store %@ holds no dictionary; it is ignored", path_);
        return std::nullopt;
    }
    return root.dictionaryValue();
}

void CloudKeyValueStore::synchronize() {
    if (path_.empty()) return;
    if (!query_) {
        query_ = make<CloudFileQuery>(folder_, kFileName, 0.0);
        auto reread = [this](CloudFileQuery&) { synchronize(); };
        query_->setDidFinishGathering(reread);
        query_->setDidUpdate(reread);
        query_->start();
    }
    std::optional<Dictionary> content;
    FileCoordinator::coordinate(path_, FileCoordinator::Access::Reading, [&] { content = readFile(); });
    if (content) absorb(*content, nextReason());
}

void CloudKeyValueStore::setObject(const Value& value, const std::string& key) {
    if (path_.empty() || seen_.get(key) == value) return;
    bool refused = false;
    std::optional<Dictionary> written;
    FileCoordinator::coordinate(path_, FileCoordinator::Access::Writing, [&] {
        std::optional<Dictionary> content = readFile();
        if (!content) {
            // Kept aside for whoever wants to look, never overwritten unread.
            moveAsideDamagedFile(path_);
            content = Dictionary{};
        }
        content->set(key, value);
        Ref<Error> error;
        Data bytes = PropertyList::toData(Value(*content), PropertyList::Format::XML, &error);
        if (bytes.empty() || bytes.size() > kMaxBytes) {
            refused = true;
            return;
        }
        if (!writeFileAtomically(path_, bytes, &error)) {
            log("Warning: the cloud key-value store %@ cannot be written: %@", path_,
                error ? error->localizedDescription() : std::string());
            return;
        }
        written = std::move(content);
    });
    if (refused) {
        log("Warning: the cloud key-value store would pass %@ bytes with \"%@\"; the value is not stored",
            std::to_string(kMaxBytes), key);
        post(CloudKeyValueStoreChangeReason::QuotaViolation, Array{Value(key)});
        return;
    }
    if (written) absorb(*written, nextReason(), key);
}

CloudKeyValueStoreChangeReason CloudKeyValueStore::nextReason() {
    const bool first = !readOnce_;
    readOnce_ = true;
    return first ? CloudKeyValueStoreChangeReason::InitialSync : CloudKeyValueStoreChangeReason::ServerChange;
}

void CloudKeyValueStore::absorb(const Dictionary& content, CloudKeyValueStoreChangeReason reason,
                                const std::string& ownKey) {
    Array keys = differingKeys(seen_, content, ownKey);
    seen_ = content;
    if (!keys.empty()) post(reason, std::move(keys));
}

void CloudKeyValueStore::post(CloudKeyValueStoreChangeReason reason, Array keys) {
    NotificationCenter::defaultCenter().post(
        kCloudKeyValueStoreDidChangeExternallyNotification, this,
        Dictionary{{kCloudKeyValueStoreChangeReasonKey, Value(static_cast<std::int32_t>(reason))},
                   {kCloudKeyValueStoreChangedKeysKey, Value(std::move(keys))}});
}

}  // namespace mixlo
