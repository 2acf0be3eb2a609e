// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/runtime/Error.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/Value.h"

// The readers behind PropertyList::fromData, one per encoding. Both build the
// Value without recursion, so no input can exhaust the stack, and both refuse
// what the writer could not store back unchanged (strings or keys holding NUL).
namespace mixlo::PropertyList::Reading {

// Deeper nesting than any stored format uses is refused as damage.
inline constexpr int kMaximumDepth = 512;

inline Ref<Error> error(ErrorCode code, std::string message) {
    return Error::make(kErrorDomain, code, std::move(message));
}

// Property-list dates count from 2001-01-01 00:00:00 UTC.
inline constexpr double kReferenceDateSince1970 = 978307200.0;

// A code point as UTF-8; the caller has refused surrogates and values past U+10FFFF.
inline void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Integers come back as Int32 when they fit, else Int64; values above the
// signed 64-bit range as UInt64.
inline Value integerValue(std::int64_t v) {
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
        return Value(static_cast<std::int32_t>(v));
    return Value(v);
}
inline Value unsignedIntegerValue(std::uint64_t v) {
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return Value::unsignedInteger(v);
    return integerValue(static_cast<std::int64_t>(v));
}

// `bytes` starts with the binary form's magic; nil with *error set on failure.
Value readBinary(const Data& bytes, Ref<Error>* error);
// Any other bytes are taken as the XML form.
Value readXML(std::string_view text, Ref<Error>* error);

}  // namespace mixlo::PropertyList::Reading
