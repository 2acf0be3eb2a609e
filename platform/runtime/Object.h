// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Ref.h"
#include "platform/runtime/Value.h"

namespace mixlo {

class ClassInfo;
class Observation;
class ObservationInfo;
struct Change;

// What an observer asks to be told.
enum ObservingOptions : unsigned {
    ObservingNone = 0,
    ObservingNew = 1,
    ObservingOld = 2,
    ObservingInitial = 4,
    ObservingPrior = 8,
};

// How an observed value changed: a plain setting, or an indexed change of an
// array property.
enum class ChangeKind { Setting = 1, Insertion = 2, Removal = 3, Replacement = 4 };

struct Change {
    ChangeKind kind = ChangeKind::Setting;
    Value newValue;                    // nil reported as the null value; for indexed changes the array of new elements
    Value oldValue;                    // likewise; for indexed changes the array of old elements
    std::vector<std::size_t> indexes;  // for indexed changes, ascending
    bool isPrior = false;              // sent before the change (ObservingPrior)
};

using ObserverBlock = std::function<void(const Change&)>;

// The root of every reference-counted, key-value visible object.
//
// Key-value coding reaches only the properties declared in the class's
// property table, plus the keys a class answers through its dynamic-key hooks.
// Operations are never reachable by key.
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    static const ClassInfo& staticClassInfo();
    virtual const ClassInfo& classInfo() const { return staticClassInfo(); }
    const std::string& className() const;
    bool isKindOf(const ClassInfo& info) const;
    virtual std::string description() const;

    // Reference counting.
    void retain() const { refCount_.fetch_add(1, std::memory_order_relaxed); }
    void release() const;
    std::int32_t retainCount() const { return refCount_.load(std::memory_order_relaxed); }

    // Values attached to an object from outside, by key.
    Value associatedValue(std::string_view key) const;
    void setAssociatedValue(const Value& value, std::string_view key);

    // Key-value coding.
    Value valueForKey(std::string_view key);
    void setValueForKey(const Value& value, std::string_view key);
    Value valueForKeyPath(std::string_view keyPath);
    void setValueForKeyPath(const Value& value, std::string_view keyPath);
    // Key-value validation: asks the validator the last object's class registered
    // for the key; YES when there is none. A path that ends before its last key
    // (a nil intermediate, a container) validates nothing and answers NO.
    bool validateValueForKey(const Value& value, std::string_view key);
    bool validateValueForKeyPath(const Value& value, std::string_view keyPath);

    // Key-value observation. The observation lasts while the returned token
    // lives (or until it is invalidated); it follows replaced intermediate
    // objects along the key path.
    Ref<Observation> observe(std::string_view keyPath, unsigned options, ObserverBlock block);

    // Change announcements, for setters and for keys announced by hand.
    void willChangeValueForKey(std::string_view key);
    void didChangeValueForKey(std::string_view key);
    void willChange(ChangeKind kind, const std::vector<std::size_t>& indexes, std::string_view key);
    void didChange(ChangeKind kind, const std::vector<std::size_t>& indexes, std::string_view key);
    // Announces a change of a key whose value is computed elsewhere.
    void notifyChange(std::string_view key, const std::function<void()>& apply);

    // Key paths whose changes also change key; by default the class's declared dependencies.
    virtual std::vector<std::string> keyPathsForValuesAffectingKey(std::string_view key) const;

    bool isObserved() const { return observationInfo_.load(std::memory_order_acquire) != nullptr; }

protected:
    // Setter helpers: the first notifies on every call, the second only when the value differs.
    template <class T, class U>
    void setAndNotify(T& field, U&& value, std::string_view key) {
        if (!isObserved()) {
            field = std::forward<U>(value);
            return;
        }
        willChangeValueForKey(key);
        field = std::forward<U>(value);
        didChangeValueForKey(key);
    }
    template <class T, class U>
    bool setIfChanged(T& field, U&& value, std::string_view key) {
        if (field == value) return false;
        setAndNotify(field, std::forward<U>(value), key);
        return true;
    }

    // Hooks for keys outside the property table (pattern keys and the like).
    virtual std::optional<Value> valueForDynamicKey(std::string_view key);
    virtual bool setValueForDynamicKey(const Value& value, std::string_view key);
    // Called for keys no one answers; they log a warning and never throw.
    virtual Value valueForUndefinedKey(std::string_view key);
    virtual void setValueForUndefinedKey(const Value& value, std::string_view key);

private:
    friend class ObservationInfo;
    friend struct ObservationAccess;
    friend WeakControl* detail::weakControlFor(const Object*);
    friend Object* detail::lockWeakControl(WeakControl*);
    bool tryRetain() const;
    void assertThreadAllowed() const;
    ObservationInfo* observationInfo(bool create);

    mutable std::atomic<std::int32_t> refCount_{0};
    mutable std::atomic<WeakControl*> weakControl_{nullptr};
    std::atomic<ObservationInfo*> observationInfo_{nullptr};
    std::unique_ptr<Dictionary> associated_;
};

// Resolves the rest of a key path against any value: objects by key-value
// coding, dictionaries by key, arrays element by element.
Value valueForKeyPath(const Value& value, std::string_view keyPath);

// True on the thread that runs the main run loop (the first thread to ask, until one is named).
bool isMainThread();
void setMainThreadToCurrent();

}  // namespace mixlo
