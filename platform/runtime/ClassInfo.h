// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/ValueTraits.h"

namespace mixlo {

// One declared property: how key-value coding reads and writes it and which
// key paths change it.
struct PropertyInfo {
    std::string name;
    std::function<Value(Object&)> getter;
    std::function<void(Object&, const Value&)> setter;  // empty for read-only properties
    std::vector<std::string> affectingKeyPaths;
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// What the runtime knows of a class: its name, its superclass, how to make
// one, its property table and its class operations.
class ClassInfo {
public:
    using Factory = std::function<Ref<Object>()>;
    using ClassOperation = std::function<Value()>;
    // Key-value validation of one key: YES when the value may be set.
    using Validator = std::function<bool(Object&, const Value&)>;

    ClassInfo(std::string name, const ClassInfo* superclass);

    const std::string& name() const { return name_; }
    const ClassInfo* superclass() const { return superclass_; }
    bool isSubclassOf(const ClassInfo& other) const;  // true for the class itself

    // Properties, the superclass's included.
    const PropertyInfo* property(std::string_view name) const;
    const std::vector<std::string>& propertyNames() const { return propertyNames_; }

    Ref<Object> create() const { return factory_ ? factory_() : nullptr; }
    bool canCreate() const { return static_cast<bool>(factory_); }

    // Class operations by name, looked up along the superclass chain.
    const ClassOperation* classOperation(std::string_view name) const;

    // The validator of a key, looked up along the superclass chain; none means any value is valid.
    const Validator* validator(std::string_view key) const;

    // Objects of a main-thread-only class assert in debug builds when used off the main thread.
    bool isMainThreadOnly() const { return mainThreadOnly_; }

    void addProperty(PropertyInfo property);
    void setFactory(Factory factory) { factory_ = std::move(factory); }
    void addClassOperation(std::string name, ClassOperation op) { operations_[std::move(name)] = std::move(op); }
    void addValidator(std::string key, Validator v) { validators_[std::move(key)] = std::move(v); }
    void setMainThreadOnly() { mainThreadOnly_ = true; }
    PropertyInfo* lastProperty() { return lastProperty_; }

private:
    std::string name_;
    const ClassInfo* superclass_;
    std::unordered_map<std::string, std::shared_ptr<PropertyInfo>, StringHash, std::equal_to<>> properties_;
    std::vector<std::string> propertyNames_;
    PropertyInfo* lastProperty_ = nullptr;
    Factory factory_;
    std::map<std::string, ClassOperation, std::less<>> operations_;
    std::map<std::string, Validator, std::less<>> validators_;
    bool mainThreadOnly_ = false;
};

// Fills a class's table: `property("isPlaying", &Turntable::isPlaying, &Turntable::setIsPlaying)`.
template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info_.setFactory([] { return Ref<Object>(new T()); });
        }
    }

    template <class C, class G>
    ClassBuilder& property(std::string name, G (C::*getter)() const) {
        static_assert(std::is_base_of_v<C, T>);
        info_.addProperty({std::move(name), getterFor(getter), nullptr, {}});
        return *this;
    }
    template <class C, class G, class D, class S>
    ClassBuilder& property(std::string name, G (C::*getter)() const, void (D::*setter)(S)) {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<D, T>);
        using Stored = std::decay_t<S>;
        info_.addProperty(
            {std::move(name),
             getterFor(getter),
             [setter](Object& o, const Value& v) { (static_cast<T&>(o).*setter)(ValueTraits<Stored>::fromValue(v)); },
             {}});
        return *this;
    }
    // A property given by functions, for computed or pattern-like members.
    ClassBuilder& property(std::string name, std::function<Value(T&)> get,
                           std::function<void(T&, const Value&)> set = {}) {
        PropertyInfo p{std::move(name), [get](Object& o) { return get(static_cast<T&>(o)); }, nullptr, {}};
        if (set) p.setter = [set](Object& o, const Value& v) { set(static_cast<T&>(o), v); };
        info_.addProperty(std::move(p));
        return *this;
    }
    // The key paths whose changes change the property declared last.
    ClassBuilder& dependsOn(std::initializer_list<std::string> keyPaths) {
        auto& list = info_.lastProperty()->affectingKeyPaths;
        list.insert(list.end(), keyPaths.begin(), keyPaths.end());
        return *this;
    }
    ClassBuilder& classOperation(std::string name, ClassInfo::ClassOperation op) {
        info_.addClassOperation(std::move(name), std::move(op));
        return *this;
    }
    ClassBuilder& validator(std::string key, std::function<bool(T&, const Value&)> v) {
        info_.addValidator(std::move(key), [v](Object& o, const Value& value) { return v(static_cast<T&>(o), value); });
        return *this;
    }
    ClassBuilder& factory(ClassInfo::Factory f) {
        info_.setFactory(std::move(f));
        return *this;
    }
    ClassBuilder& mainThreadOnly() {
        info_.setMainThreadOnly();
        return *this;
    }

private:
    template <class C, class G>
    static std::function<Value(Object&)> getterFor(G (C::*getter)() const) {
        return [getter](Object& o) { return toValue((static_cast<T&>(o).*getter)()); };
    }
    ClassInfo& info_;
};

}  // namespace mixlo

// Every class below Object declares its runtime information with these two
// macros, so that each table is filled the same way and registered by its
// library's register<Area>Classes().
// Declares a class's runtime information inside its class body.
#define MIXLO_OBJECT(Name)                                                             \
public:                                                                                \
    static const ::mixlo::ClassInfo& staticClassInfo();                                \
    const ::mixlo::ClassInfo& classInfo() const override { return staticClassInfo(); } \
                                                                                       \
private:                                                                               \
    static void describeClass(::mixlo::ClassBuilder<Name>& builder);                   \
                                                                                       \
public:

// Defines it in the source file; the block that follows fills the property table:
//   MIXLO_DEFINE_CLASS(Turntable, ModelComponent) { builder.property(...); }
#define MIXLO_DEFINE_CLASS(Name, Base)                                         \
    const ::mixlo::ClassInfo& Name::staticClassInfo() {                        \
        static const ::mixlo::ClassInfo* info = [] {                           \
            auto* i = new ::mixlo::ClassInfo(#Name, &Base::staticClassInfo()); \
            ::mixlo::ClassBuilder<Name> builder(*i);                           \
            describeClass(builder);                                            \
            return i;                                                          \
        }();                                                                   \
        return *info;                                                          \
    }                                                                          \
    void Name::describeClass([[maybe_unused]] ::mixlo::ClassBuilder<Name>& builder)
