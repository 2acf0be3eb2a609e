// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Mappings/MidiFileValues.h"

#include <cmath>
#include <limits>

namespace mixlo {

std::optional<std::int32_t> midiFileInteger(const Value& value) {
    switch (value.kind()) {
    case Value::Kind::Int32:
    case Value::Kind::Int64: {
        const std::int64_t v = value.int64Value();
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(v);
    }
    case Value::Kind::Float:
    case Value::Kind::Double: {
        const double d = value.doubleValue();
        if (!std::isfinite(d) || d != std::trunc(d) || d < std::numeric_limits<std::int32_t>::min() ||
            d > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(d);
    }
    default:
        return std::nullopt;
    }
}

bool midiFileValueHasKind(const Value& value, MidiFileKind kind) {
    switch (kind) {
    case MidiFileKind::Integer:
        return midiFileInteger(value).has_value();
    case MidiFileKind::Real:
        // Stored as a float: a larger value would turn infinite.
        return value.isNumber() && value.kind() != Value::Kind::Bool && std::isfinite(value.doubleValue()) &&
               std::fabs(value.doubleValue()) <= std::numeric_limits<float>::max();
    case MidiFileKind::Boolean:
        return value.kind() == Value::Kind::Bool || midiFileInteger(value).has_value();
    case MidiFileKind::String:
        return value.isString();
    case MidiFileKind::Dictionary:
        return value.kind() == Value::Kind::Dictionary;
    }
    return false;
}

std::string midiFileValueKindName(const Value& value) {
    switch (value.kind()) {
    case Value::Kind::Bool:
        return "boolean";
    case Value::Kind::Int32:
    case Value::Kind::Int64:
        return "integer";
    case Value::Kind::Float:
    case Value::Kind::Double:
        return "real";
    case Value::Kind::String:
        return "string";
    case Value::Kind::Data:
        return "data";
    case Value::Kind::Date:
        return "date";
    case Value::Kind::Array:
        return "array";
    case Value::Kind::Dictionary:
        return "dictionary";
    default:
        return "other";
    }
}

}  // namespace mixlo
