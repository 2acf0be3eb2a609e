// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

// Something told about changes of one key of one object. Reference counted so
// that a delivery in progress keeps it alive while observers come and go. A
// delivery works on a snapshot, so an observer may still be told about an
// object it has just left: it checks the object it is given.
class KeyObserver : public Object {
public:
    virtual void willChange(Object& object, ChangeKind kind, const std::vector<std::size_t>& indexes) = 0;
    virtual void didChange(Object& object, ChangeKind kind, const std::vector<std::size_t>& indexes) = 0;
    // The observed object is being destroyed; it forgets this observer right after.
    virtual void observedObjectDied(Object& object) = 0;
};

// The observers of one object, by key, and the observations that turn
// changes of dependency key paths into changes of the dependent key.
class ObservationInfo {
public:
    explicit ObservationInfo(Object& owner) : owner_(owner) {}

    void add(std::string_view key, Ref<KeyObserver> observer);
    // Forwarders retired with the last observer of the key go to `retired`, for
    // the caller to release once it holds no lock.
    void remove(std::string_view key, KeyObserver* observer, std::vector<Ref<Observation>>& retired);

    // A copy of the observers of a key, taken under the lock and used without it.
    class Snapshot {
    public:
        void push(const Ref<KeyObserver>& o) {
            if (count_ < inline_.size())
                inline_[count_] = o;
            else
                more_.push_back(o);
            ++count_;
        }
        std::size_t size() const { return count_; }
        KeyObserver& operator[](std::size_t i) const {
            return *(i < inline_.size() ? inline_[i] : more_[i - inline_.size()]);
        }

    private:
        std::array<Ref<KeyObserver>, 8> inline_;
        std::vector<Ref<KeyObserver>> more_;
        std::size_t count_ = 0;
    };
    void snapshot(std::string_view key, Snapshot& out);

    void ownerDying();

private:
    struct Entry {
        std::vector<Ref<KeyObserver>> observers;
        std::vector<Ref<Observation>> forwarders;
    };
    Object& owner_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry, StringHash, std::equal_to<>> entries_;
};

// The runtime's own way to an object's observation table.
struct ObservationAccess {
    static ObservationInfo* info(Object& object, bool create) { return object.observationInfo(create); }
};

}  // namespace mixlo
