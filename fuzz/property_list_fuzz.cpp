// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as a property list; what reads is written back in both
// forms and read again, so the writer sees every value the reader can make,
// and its text (strings, keys) and integers must come back exactly. The same
// bytes are also offered as a string and a key: the writer must take them
// exactly when they are UTF-8 without NUL (ICU's strict conversion judges,
// not our own check) and must never write anything else.
#include <unicode/ustring.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/PropertyList.h"

using namespace mixlo;

namespace {

bool isInteger(Value::Kind kind) {
    return kind == Value::Kind::Int32 || kind == Value::Kind::Int64 || kind == Value::Kind::UInt64;
}

// The same shape, text and integers; reals and dates may round in the XML form.
bool sameTextAndIntegers(const Value& first, const Value& second) {
    std::vector<std::pair<const Value*, const Value*>> pending{{&first, &second}};
    while (!pending.empty()) {
        auto [a, b] = pending.back();
        pending.pop_back();
        if (a->kind() != b->kind()) {
            if (!isInteger(a->kind()) || !isInteger(b->kind())) return false;
        }
        switch (a->kind()) {
        case Value::Kind::String:
        case Value::Kind::Bool:
        case Value::Kind::Int32:
        case Value::Kind::Int64:
        case Value::Kind::UInt64:
        case Value::Kind::Data:
            if (*a != *b) return false;
            break;
        case Value::Kind::Array: {
            const Array &x = a->arrayValue(), &y = b->arrayValue();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i) pending.emplace_back(&x[i], &y[i]);
            break;
        }
        case Value::Kind::Dictionary: {
            const Dictionary &x = a->dictionaryValue(), &y = b->dictionaryValue();
            if (x.size() != y.size()) return false;
            for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
                if (i->first != j->first) return false;
                pending.emplace_back(&i->second, &j->second);
            }
            break;
        }
        default:
            break;
        }
    }
    return true;
}

bool isStrictUtf8(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<std::int32_t>(text.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

void checkText(std::string_view text) {
    const bool storable = text.find('\0') == std::string_view::npos && isStrictUtf8(text);
    const Value value(Dictionary{{std::string(text), Value(std::string(text))}});
    for (auto format : {PropertyList::Format::XML, PropertyList::Format::Binary}) {
        Ref<Error> error;
        const Data written = PropertyList::toData(value, format, &error);
        if (written.empty() != !storable) std::abort();  // refused valid text, or wrote invalid text
        if (storable && PropertyList::fromData(written, &error) != value) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size <= 4096) checkText({reinterpret_cast<const char*>(bytes), size});
    Ref<Error> error;
    Value value = PropertyList::fromData(Data(bytes, bytes + size), &error);
    if (value.isNil()) return 0;
    for (auto format : {PropertyList::Format::XML, PropertyList::Format::Binary}) {
        Data written = PropertyList::toData(value, format, &error);
        if (written.empty()) continue;
        const Value back = PropertyList::fromData(written, &error);
        if (!sameTextAndIntegers(value, back)) std::abort();
    }
    return 0;
}
