#pragma once

#include <mutex>
#include <string>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// User defaults: a registration domain under a persistent domain stored as a
// property list in the config folder. Every default is a key of this object,
// so "userDefaults.<key>" can be read, bound and observed by key path.
class UserDefaults : public Object {
    MIXLO_OBJECT(UserDefaults)
public:
    static UserDefaults& standard();
    explicit UserDefaults(std::string path = {});  // empty: "<config>/defaults.plist"
    ~UserDefaults() override;

    void registerDefaults(const Dictionary& defaults);
    Value objectForKey(std::string_view key) const;  // the user's value, else the registered one, else nil
    void setObject(const Value& value, std::string_view key);  // nil removes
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
    void load();
    void scheduleWrite();

    mutable std::mutex mutex_;
    std::string path_;
    Dictionary registered_;
    Dictionary persistent_;
    bool dirty_ = false;
    Ref<Timer> writeTimer_;
};

}  // namespace mixlo
