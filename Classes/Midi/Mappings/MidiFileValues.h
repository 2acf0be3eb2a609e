// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/Value.h"

namespace mixlo {

// The kinds of value a mapping file's known keys take. Every file value is
// outside input: a number must be finite and, for integers, whole and within
// 32 bits before any setter sees it.
enum class MidiFileKind { Integer, Real, Boolean, String, Dictionary };

bool midiFileValueHasKind(const Value& value, MidiFileKind kind);
// "string", "array", "integer" …: for the warnings.
std::string midiFileValueKindName(const Value& value);
// The whole number a value holds within 32 bits; nullopt for anything else.
std::optional<std::int32_t> midiFileInteger(const Value& value);

}  // namespace mixlo
