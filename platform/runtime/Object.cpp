// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/Object.h"

#include <cassert>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/ObservationInfo.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

// Shared by an object and its weak references; outlives the object while weak references remain.
class WeakControl {
public:
    explicit WeakControl(const Object* object) : object(object) {}
    std::mutex mutex;
    const Object* object;
    std::atomic<int> refs{1};
};

namespace detail {
void retain(const Object* object) { object->retain(); }
void release(const Object* object) { object->release(); }

WeakControl* weakControlFor(const Object* object) {
    WeakControl* control = object->weakControl_.load(std::memory_order_acquire);
    if (!control) {
        auto* fresh = new WeakControl(object);
        fresh->refs.store(2);  // one for the object, one for the caller
        if (object->weakControl_.compare_exchange_strong(control, fresh, std::memory_order_acq_rel)) return fresh;
        delete fresh;
    }
    retainWeakControl(control);
    return control;
}

void retainWeakControl(WeakControl* control) { control->refs.fetch_add(1, std::memory_order_relaxed); }

void releaseWeakControl(WeakControl* control) {
    if (control->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete control;
}

Object* lockWeakControl(WeakControl* control) {
    std::lock_guard lock(control->mutex);
    if (!control->object || !control->object->tryRetain()) return nullptr;
    return const_cast<Object*>(control->object);
}
}  // namespace detail

namespace {
std::atomic<std::thread::id> gMainThread{std::this_thread::get_id()};
}  // namespace

bool isMainThread() { return std::this_thread::get_id() == gMainThread.load(std::memory_order_relaxed); }
void setMainThreadToCurrent() { gMainThread.store(std::this_thread::get_id()); }

Object::Object() = default;

Object::~Object() {
    if (ObservationInfo* info = observationInfo_.exchange(nullptr)) {
        info->ownerDying();
        delete info;
    }
    if (WeakControl* control = weakControl_.load(std::memory_order_acquire)) detail::releaseWeakControl(control);
}

bool Object::tryRetain() const {
    std::int32_t count = refCount_.load(std::memory_order_relaxed);
    while (count > 0) {
        if (refCount_.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel)) return true;
    }
    return false;
}

void Object::release() const {
    if (refCount_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (WeakControl* control = weakControl_.load(std::memory_order_acquire)) {
        std::lock_guard lock(control->mutex);
        control->object = nullptr;
    }
    delete this;
}

namespace {
struct ObjectClassInfo {
    const ClassInfo info{"Object", nullptr};
};
}  // namespace

const ClassInfo& Object::staticClassInfo() { return SharedInstance<ObjectClassInfo>::get().info; }

const std::string& Object::className() const { return classInfo().name(); }

bool Object::isKindOf(const ClassInfo& info) const { return classInfo().isSubclassOf(info); }

std::string Object::description() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", static_cast<const void*>(this));
    return "<" + className() + ": " + buf + ">";
}

Value Object::associatedValue(std::string_view key) const { return associated_ ? associated_->get(key) : Value(); }

void Object::setAssociatedValue(const Value& value, std::string_view key) {
    if (!associated_) associated_ = std::make_unique<Dictionary>();
    associated_->set(key, value);
}

void Object::assertThreadAllowed() const {
#ifndef NDEBUG
    if (classInfo().isMainThreadOnly() && !isMainThread()) {
        log("Error: %@ used off the main thread", this);
        assert(!"main-thread-only object used off the main thread");
    }
#endif
}

Value Object::valueForKey(std::string_view key) {
    assertThreadAllowed();
    if (const PropertyInfo* p = classInfo().property(key)) return p->getter(*this);
    if (auto v = valueForDynamicKey(key)) return *v;
    return valueForUndefinedKey(key);
}

void Object::setValueForKey(const Value& value, std::string_view key) {
    assertThreadAllowed();
    if (const PropertyInfo* p = classInfo().property(key); p && p->setter) {
        p->setter(*this, value);
        return;
    }
    if (setValueForDynamicKey(value, key)) return;
    setValueForUndefinedKey(value, key);
}

Value Object::valueForKeyPath(std::string_view keyPath) {
    auto dot = keyPath.find('.');
    if (dot == std::string_view::npos) return valueForKey(keyPath);
    Value first = valueForKey(keyPath.substr(0, dot));
    return mixlo::valueForKeyPath(first, keyPath.substr(dot + 1));
}

void Object::setValueForKeyPath(const Value& value, std::string_view keyPath) {
    auto dot = keyPath.rfind('.');
    if (dot == std::string_view::npos) {
        setValueForKey(value, keyPath);
        return;
    }
    Value target = valueForKeyPath(keyPath.substr(0, dot));
    if (Object* o = target.object()) {
        o->setValueForKey(value, keyPath.substr(dot + 1));
    } else if (!target.isNilOrNull()) {
        // Containers are values: a key path cannot write into them.
        log("Warning: setting undefined key \"%@\" in %@", std::string(keyPath), this);
    }
    // A nil intermediate swallows the write, as messaging nil does.
}

bool Object::validateValueForKey(const Value& value, std::string_view key) {
    const ClassInfo::Validator* v = classInfo().validator(key);
    return !v || (*v)(*this, value);
}

bool Object::validateValueForKeyPath(const Value& value, std::string_view keyPath) {
    auto dot = keyPath.rfind('.');
    if (dot == std::string_view::npos) return validateValueForKey(value, keyPath);
    Value target = valueForKeyPath(keyPath.substr(0, dot));
    Object* o = target.object();
    return o && o->validateValueForKey(value, keyPath.substr(dot + 1));
}

std::optional<Value> Object::valueForDynamicKey(std::string_view) { return std::nullopt; }
bool Object::setValueForDynamicKey(const Value&, std::string_view) { return false; }

Value Object::valueForUndefinedKey(std::string_view key) {
    log("Warning: accessing undefined key \"%@\" in %@", std::string(key), this);
    return Value();
}

void Object::setValueForUndefinedKey(const Value&, std::string_view key) {
    log("Warning: setting undefined key \"%@\" in %@", std::string(key), this);
}

std::vector<std::string> Object::keyPathsForValuesAffectingKey(std::string_view key) const {
    if (const PropertyInfo* p = classInfo().property(key)) return p->affectingKeyPaths;
    return {};
}

Value valueForKeyPath(const Value& value, std::string_view keyPath) {
    if (keyPath.empty()) return value;
    if (Object* o = value.object()) return o->valueForKeyPath(keyPath);
    auto dot = keyPath.find('.');
    std::string_view key = keyPath.substr(0, dot);
    std::string_view rest = dot == std::string_view::npos ? std::string_view() : keyPath.substr(dot + 1);
    switch (value.kind()) {
    case Value::Kind::Dictionary:
        return valueForKeyPath(value.dictionaryValue().get(key), rest);
    case Value::Kind::Array: {
        Array out;
        for (const Value& e : value.arrayValue()) out.push_back(valueForKeyPath(e, keyPath).orNull());
        return Value(std::move(out));
    }
    default:
        return Value();
    }
}

}  // namespace mixlo
