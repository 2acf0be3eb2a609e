// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

class QOMidiModel;

// Base of every action object below an action model: the two undefined-key
// warnings, the conversion of written numbers to the action's argument, and
// the press timers, which hold their object weakly and end with it.
// Main thread only.
class QOMidiActionObject : public Object {
    MIXLO_OBJECT(QOMidiActionObject)
public:
    ~QOMidiActionObject() override;

    QOMidiModel* parentMidiModel() const { return parentMidiModel_; }
    // Its model is going away: stop every timer and forget the model.
    virtual void detachFromModel();

    // The written value as the int32 or float argument of an action key;
    // nothing (after a warning) for a value that is not a finite number.
    std::optional<std::int32_t> intArgument(const Value& value, std::string_view key) const;
    std::optional<float> floatArgument(const Value& value, std::string_view key) const;

    // The reading of a key that has no getter.
    Value valueForUndefinedKeyOf(std::string_view key) { return valueForUndefinedKey(key); }

    // Press timers by key.
    bool hasKeyDownTimer(std::string_view key) const { return keyDownTimers_.count(std::string(key)) > 0; }
    void invalidateKeyDownTimer(std::string_view key);
    void invalidateAllKeyDownTimers();

protected:
    explicit QOMidiActionObject(QOMidiModel* parent = nullptr) : parentMidiModel_(parent) {}

    Value valueForUndefinedKey(std::string_view key) override;
    void setValueForUndefinedKey(const Value& value, std::string_view key) override;

    using Step = std::function<void(QOMidiActionObject& self, Timer& timer, const std::string& key, float delta)>;

    // Press-and-hold repeat: a press steps at once, again 0.5 s later, then
    // every 0.1 s; a release stops the key's timer when its step is `delta`.
    void setValueForKeyTimerDelta(std::int32_t value, const std::string& key, const Step& step, float delta);
    // A timer under `key`, replacing (and invalidating) any timer there; a
    // one-shot timer leaves the table before its block runs.
    void scheduleKeyDownTimer(const std::string& key, double seconds, std::function<void(QOMidiActionObject&)> block,
                              bool repeats = false);

    // A timer that calls `block` while this object lives; the caller keeps it.
    Ref<Timer> scheduleWeakTimer(double interval, bool repeats, std::function<void(QOMidiActionObject&, Timer&)> block);

    static double now();

    QOMidiModel* parentMidiModel_;  // not retained: the model owns this object

private:
    struct KeyDownTimer {
        Ref<Timer> timer;
        float delta = 0.0f;
    };
    std::map<std::string, KeyDownTimer, std::less<>> keyDownTimers_;
};

// Declares action keys in a class table: write-only keys whose reading logs
// the accessing-undefined-key warning, converted as their kind says.
template <class T>
class ActionKeys {
public:
    explicit ActionKeys(ClassBuilder<T>& builder) : builder_(builder) {}

    // An action key that also reads, for the few the design gives a getter.
    ActionKeys& integer(std::string key, std::function<void(T&, std::int32_t)> handler,
                        std::function<Value(T&)> getter = {}) {
        std::string name = key;
        builder_.property(std::move(key), getter ? getter : unreadable(name), [name, handler](T& self, const Value& v) {
            if (auto arg = self.intArgument(v, name)) handler(self, *arg);
        });
        return *this;
    }
    ActionKeys& real(std::string key, std::function<void(T&, float)> handler) {
        std::string name = key;
        builder_.property(std::move(key), unreadable(name), [name, handler](T& self, const Value& v) {
            if (auto arg = self.floatArgument(v, name)) handler(self, *arg);
        });
        return *this;
    }
    ActionKeys& object(std::string key, std::function<void(T&, const Value&)> handler,
                       std::function<Value(T&)> getter = {}) {
        std::string name = key;
        builder_.property(std::move(key), getter ? getter : unreadable(name), std::move(handler));
        return *this;
    }
    // The numbered family key1...keyN (the number where "%d" stands).
    ActionKeys& integers(const std::string& pattern, int first, int last,
                         std::function<void(T&, int number, std::int32_t)> handler) {
        for (int n = first; n <= last; ++n)
            integer(numbered(pattern, n), [n, handler](T& s, std::int32_t v) { handler(s, n, v); });
        return *this;
    }
    static std::string numbered(const std::string& pattern, int n) {
        std::string out = pattern;
        auto at = out.find("%d");
        out.replace(at, 2, std::to_string(n));
        return out;
    }

private:
    static std::function<Value(T&)> unreadable(std::string name) {
        return [name](T& self) { return self.valueForUndefinedKeyOf(name); };
    }
    ClassBuilder<T>& builder_;
};

}  // namespace mixlo
