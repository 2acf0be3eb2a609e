// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/runtime/Ref.h"

namespace mixlo {

class Object;
class Value;

// A URL kept as its string form; file URLs are "file://" + absolute path.
struct Url {
    std::string string;

    static Url fileURL(std::string_view path);
    bool isFileURL() const;
    std::string path() const;  // the path of a file URL, or the path component of any URL
    std::string scheme() const;
    std::string pathExtension() const;
    bool operator==(const Url&) const = default;
};

// A point in time, in seconds since 1970-01-01 00:00:00 UTC.
struct Date {
    double secondsSince1970 = 0.0;
    static Date now();
    bool operator==(const Date&) const = default;
};

using Data = std::vector<std::uint8_t>;
using Array = std::vector<Value>;
class Dictionary;

// Any value that key-value coding, property lists and notifications carry.
// Numeric kinds stay apart (a float stays a float) but every numeric getter
// reads across kinds, as a number object would.
class Value {
public:
    enum class Kind {
        Nil,
        Null,
        Bool,
        Int32,
        Int64,
        UInt64,
        Float,
        Double,
        String,
        URL,
        Data,
        Date,
        Array,
        Dictionary,
        Object
    };

    Value() = default;
    static Value null();
    Value(bool v) : storage_(v) {}
    Value(std::int32_t v) : storage_(v) {}
    Value(std::int64_t v) : storage_(v) {}
    // Named rather than implicit, so that sizes and counts keep making signed
    // integers; property lists carry values above the signed range this way.
    static Value unsignedInteger(std::uint64_t v);
    Value(float v) : storage_(v) {}
    Value(double v) : storage_(v) {}
    Value(const char* v) : storage_(std::string(v)) {}
    Value(std::string v) : storage_(std::move(v)) {}
    Value(std::string_view v) : storage_(std::string(v)) {}
    Value(Url v) : storage_(std::move(v)) {}
    Value(Date v) : storage_(v) {}
    Value(Data v);
    Value(Array v);
    Value(Dictionary v);
    Value(Object* v);
    template <class T>
    Value(const Ref<T>& v) : Value(static_cast<Object*>(v.get())) {}

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool isNil() const { return kind() == Kind::Nil; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNilOrNull() const { return isNil() || isNull(); }
    bool isNumber() const;  // bool, integers and floating point
    bool isString() const { return kind() == Kind::String; }

    bool boolValue() const;
    std::int32_t intValue() const;
    std::int64_t int64Value() const;    // an unsigned value above its range wraps, as two's complement
    std::uint64_t uint64Value() const;  // a negative value wraps the same way
    float floatValue() const;
    double doubleValue() const;
    const std::string& stringValue() const;  // empty for non-strings
    Url urlValue() const;                    // strings read as URLs too
    Date dateValue() const;
    const Data& dataValue() const;
    const Array& arrayValue() const;
    const Dictionary& dictionaryValue() const;
    Object* object() const;
    template <class T>
    Ref<T> objectAs() const {
        return Ref<T>(dynamic_cast<T*>(object()));
    }

    // nil becomes the null value: what observers and containers report.
    Value orNull() const { return isNil() ? null() : *this; }
    // the null value becomes nil.
    Value orNil() const { return isNull() ? Value() : *this; }

    // Numbers compare by value across kinds; objects by identity.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    std::string description() const;

private:
    struct NullTag {
        bool operator==(const NullTag&) const = default;
    };
    std::variant<std::monostate, NullTag, bool, std::int32_t, std::int64_t, std::uint64_t, float, double, std::string,
                 Url, std::shared_ptr<const Data>, Date, std::shared_ptr<const Array>,
                 std::shared_ptr<const Dictionary>, Ref<Object>>
        storage_;
};

// A dictionary with string keys that keeps insertion order. A small one is
// searched in order; once it passes a few entries a hash index from key to
// position is kept beside the entries, so that building one of n keys (as a
// property list reader does) costs time linear in n rather than quadratic.
// Removing from the middle stays linear in the size, as erasing from the
// ordered entries is.
class Dictionary {
public:
    Dictionary() = default;
    Dictionary(std::initializer_list<std::pair<std::string, Value>> entries);

    const Value* find(std::string_view key) const;
    Value get(std::string_view key) const;        // nil when absent
    void set(std::string_view key, Value value);  // replaces in place or appends; nil removes
    bool remove(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool operator==(const Dictionary& other) const;

private:
    // One slot of the open-addressed index: the entry's position plus one (0
    // marks a free slot) and the key's hash, which places the slot and spares
    // most key comparisons.
    struct Slot {
        std::uint32_t position = 0;
        std::uint32_t hash = 0;
    };

    std::size_t slotFor(std::string_view key, std::uint32_t hash) const;
    void place(Slot slot);
    void growIndex();

    std::vector<std::pair<std::string, Value>> entries_;
    // Empty while the dictionary is small; otherwise a power of two in size
    // and never more than half full. Built only by mutators, so a shared
    // dictionary is read from any thread without a lock.
    std::vector<Slot> index_;
};

}  // namespace mixlo
