// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>
#include <set>
#include <string>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// User defaults: a registration domain under a persistent domain stored as an
// XML property list in the config folder. Every default is a key of this object,
// so "userDefaults.<key>" can be read, bound and observed by key path.
//
// Changes are written half a second after the first unsaved one (on the main
// run loop; the object must be held by a Ref for that), on synchronize(), at
// destruction and, for the standard defaults, at exit. A write merges the
// changed keys into the file as it is on disk under an advisory lock, so
// processes sharing the file keep each other's keys. A damaged file is kept
// aside and the registered values are used.
class UserDefaults : public Object {
    MIXLO_OBJECT(UserDefaults)
public:
    static UserDefaults& standard();
    explicit UserDefaults(std::string path = {});  // empty: "<config>/defaults.plist"
    ~UserDefaults() override;

    void registerDefaults(const Dictionary& defaults);
    // The registration domain's own value, whatever the user set; nil when none.
    Value registeredValue(std::string_view key) const;
    // Removes the key from the registration domain; the user's value stays.
    void unregisterDefault(std::string_view key);
    Value objectForKey(std::string_view key) const;  // the user's value, else the registered one, else nil
    // nil removes; a value no property list can hold is refused with a warning.
    void setObject(const Value& value, std::string_view key);
    void removeObject(std::string_view key);

    bool boolForKey(std::string_view key) const { return objectForKey(key).boolValue(); }
    std::int64_t integerForKey(std::string_view key) const { return objectForKey(key).int64Value(); }
    float floatForKey(std::string_view key) const { return objectForKey(key).floatValue(); }
    double doubleForKey(std::string_view key) const { return objectForKey(key).doubleValue(); }
    std::string stringForKey(std::string_view key) const { return objectForKey(key).stringValue(); }

    // Writes pending changes now; true when the file is current.
    bool synchronize();
    const std::string& path() const { return path_; }

protected:
    std::optional<Value> valueForDynamicKey(std::string_view key) override;
    bool setValueForDynamicKey(const Value& value, std::string_view key) override;

private:
    enum class FileState { Read, Missing, Unreadable };
    FileState readFile(Dictionary& out) const;
    void load();
    void scheduleWrite();

    mutable std::mutex mutex_;
    std::mutex writeMutex_;  // one write at a time from this object
    std::string path_;
    Dictionary registered_;
    Dictionary persistent_;
    std::set<std::string, std::less<>> changedKeys_;  // not yet written
    Ref<Timer> writeTimer_;
};

}  // namespace mixlo
