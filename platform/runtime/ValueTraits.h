// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// Conversions between C++ property types and Value, used by property tables.
template <class T, class Enable = void>
struct ValueTraits;

template <>
struct ValueTraits<Value> {
    static Value toValue(const Value& v) { return v; }
    static Value fromValue(const Value& v) { return v; }
};
template <>
struct ValueTraits<bool> {
    static Value toValue(bool v) { return Value(v); }
    static bool fromValue(const Value& v) { return v.boolValue(); }
};
template <>
struct ValueTraits<std::int32_t> {
    static Value toValue(std::int32_t v) { return Value(v); }
    static std::int32_t fromValue(const Value& v) { return v.intValue(); }
};
template <>
struct ValueTraits<std::int64_t> {
    static Value toValue(std::int64_t v) { return Value(v); }
    static std::int64_t fromValue(const Value& v) { return v.int64Value(); }
};
template <>
struct ValueTraits<float> {
    static Value toValue(float v) { return Value(v); }
    static float fromValue(const Value& v) { return v.floatValue(); }
};
template <>
struct ValueTraits<double> {
    static Value toValue(double v) { return Value(v); }
    static double fromValue(const Value& v) { return v.doubleValue(); }
};
template <>
struct ValueTraits<std::string> {
    static Value toValue(const std::string& v) { return Value(v); }
    static std::string fromValue(const Value& v) { return v.stringValue(); }
};
template <>
struct ValueTraits<Url> {
    static Value toValue(const Url& v) { return Value(v); }
    static Url fromValue(const Value& v) { return v.urlValue(); }
};
template <>
struct ValueTraits<Date> {
    static Value toValue(const Date& v) { return Value(v); }
    static Date fromValue(const Value& v) { return v.dateValue(); }
};
template <>
struct ValueTraits<Data> {
    static Value toValue(const Data& v) { return Value(v); }
    static Data fromValue(const Value& v) { return v.dataValue(); }
};
template <>
struct ValueTraits<Array> {
    static Value toValue(const Array& v) { return Value(v); }
    static Array fromValue(const Value& v) { return v.arrayValue(); }
};
template <>
struct ValueTraits<Dictionary> {
    static Value toValue(const Dictionary& v) { return Value(v); }
    static Dictionary fromValue(const Value& v) { return v.dictionaryValue(); }
};
template <class T>
struct ValueTraits<Ref<T>> {
    static Value toValue(const Ref<T>& v) { return Value(v); }
    static Ref<T> fromValue(const Value& v) { return v.objectAs<T>(); }
};
template <class T>
struct ValueTraits<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static Value toValue(T* v) { return Value(static_cast<Object*>(v)); }
};
// Lists of numbers or objects become arrays.
template <class T>
struct ValueTraits<std::vector<T>, std::enable_if_t<!std::is_same_v<T, Value>>> {
    static Value toValue(const std::vector<T>& v) {
        Array out;
        out.reserve(v.size());
        for (const auto& e : v) out.push_back(ValueTraits<T>::toValue(e));
        return Value(std::move(out));
    }
    static std::vector<T> fromValue(const Value& v) {
        std::vector<T> out;
        for (const auto& e : v.arrayValue()) out.push_back(ValueTraits<T>::fromValue(e));
        return out;
    }
};

template <class T>
Value toValue(const T& v) {
    return ValueTraits<std::decay_t<T>>::toValue(v);
}

}  // namespace mixlo
