// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DataLibraries/StoredKeyPaths.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mixlo {

namespace {

bool isFiniteNumber(const Value& value) {
    switch (value.kind()) {
    case Value::Kind::Int32:
    case Value::Kind::Int64:
        return true;
    case Value::Kind::Float:
    case Value::Kind::Double:
        return std::isfinite(value.doubleValue());
    default:
        return false;
    }
}

bool isInteger(const Value& value) { return value.kind() == Value::Kind::Int32 || value.kind() == Value::Kind::Int64; }

bool isNumberArray(const Value& value) {
    if (value.kind() != Value::Kind::Array) return false;
    const Array& elements = value.arrayValue();
    return std::all_of(elements.begin(), elements.end(), isFiniteNumber);
}

bool isOneOf(std::string_view keyPath, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), keyPath) != names.end();
}

}  // namespace

bool isAllowedTrackSettingValue(std::string_view keyPath, const Value& value) {
    if (isOneOf(keyPath, {"song.cuePoints", "song.outPoints"})) return isNumberArray(value);
    if (keyPath == "song.manualFirstDownBeatIndex") return isInteger(value);
    if (isOneOf(keyPath, {"song.songStart", "song.songEnd", "song.manualBpm", "song.bpm", "song.manualGridStartPoint",
                          "effects.lowEQ.currentValue", "effects.midEQ.currentValue", "effects.highEQ.currentValue"}))
        return isFiniteNumber(value);
    return false;
}

bool isAllowedModelStateValue(std::string_view keyPath, const Value& value) {
    return isOneOf(keyPath, {"mixer.masterCrossfade", "turntable1.effects.tempo.currentValue",
                             "turntable2.effects.tempo.currentValue"}) &&
           isFiniteNumber(value);
}

bool isAllowedLoadingStateValue(std::string_view key, const Value& value) {
    if (key == "startPosition") return isFiniteNumber(value);
    return key == "isPlaying" && value.kind() == Value::Kind::Bool;
}

}  // namespace mixlo
