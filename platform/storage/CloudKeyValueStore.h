// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/Object.h"
#include "platform/runtime/Value.h"

namespace mixlo {

class CloudFileQuery;

// Posted on the main thread by a store whose shared file changed outside this
// process, with the reason (kCloudKeyValueStoreChangeReasonKey, an integer)
// and the keys whose values differ from the last content the process saw
// (kCloudKeyValueStoreChangedKeysKey, an array of strings).
inline constexpr const char* kCloudKeyValueStoreDidChangeExternallyNotification =
    "CloudKeyValueStoreDidChangeExternally";
inline constexpr const char* kCloudKeyValueStoreChangeReasonKey = "reason";
inline constexpr const char* kCloudKeyValueStoreChangedKeysKey = "changedKeys";
enum class CloudKeyValueStoreChangeReason : std::int32_t {
    ServerChange = 0,    // another profile wrote
    InitialSync = 1,     // the first read after start
    QuotaViolation = 2,  // a write of ours would pass the size cap and was refused
    AccountChange = 3,   // never posted here: one folder is one account
};

// Key-value pairs that every profile using one cloud folder shares: one XML
// property list, "KeyValueStore.plist", in the folder, read and replaced under
// the file coordinator's lock. A write changes one key (read, modify, write),
// so profiles writing different keys keep each other's values. The process
// keeps the content it saw last and tells of the keys that differ whenever a
// read finds the file changed; its own writes update that snapshot, so they
// never come back as changes. A store above kMaxBytes, not a dictionary or
// not a property list is ignored with a warning; a write that would make one
// that large is refused. File access is on the main thread: one small file,
// the lock held for a single read or write. Main thread only.
class CloudKeyValueStore : public Object {
public:
    static constexpr std::size_t kMaxBytes = 1024 * 1024;
    static constexpr const char* kFileName = "KeyValueStore.plist";

    // An empty folder makes a store that holds nothing and writes nothing.
    explicit CloudKeyValueStore(std::string folder);
    ~CloudKeyValueStore() override;
    // The store over CloudFolder::path(), made on first use.
    static CloudKeyValueStore& defaultStore();

    // The value as last seen; nil when absent.
    Value objectForKey(const std::string& key) const;
    // nil removes. An equal value writes nothing.
    void setObject(const Value& value, const std::string& key);
    void removeObjectForKey(const std::string& key) { setObject(Value(), key); }

    // Starts watching the file (once) and reads it now, telling of what differs.
    void synchronize();

    const std::string& path() const { return path_; }

private:
    // The file's content, or none (with one warning) when it cannot be used.
    // An absent file is an empty store.
    std::optional<Dictionary> readFile() const;
    // Initial sync for the first content seen after start, server change after.
    CloudKeyValueStoreChangeReason nextReason();
    // Makes `content` the snapshot, telling of every key that differs but `ownKey`.
    void absorb(const Dictionary& content, CloudKeyValueStoreChangeReason reason, const std::string& ownKey = {});
    void post(CloudKeyValueStoreChangeReason reason, Array keys);

    std::string folder_;
    std::string path_;
    Dictionary seen_;
    bool readOnce_ = false;
    Ref<CloudFileQuery> query_;
};

}  // namespace mixlo
