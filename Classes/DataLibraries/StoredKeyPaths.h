// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "platform/runtime/Value.h"

namespace mixlo {

// Stored files (the per-track data, the cloud copy written by another device,
// the defaults) name the deck or model key paths their values go to. Only
// these key paths, each with its value type, are ever set from them; anything
// else is skipped with a warning by the caller.

// The per-track deck settings: cue and out points (arrays of numbers), start
// and end, manual tempo (and the older "song.bpm"), grid start and equaliser
// (numbers), the manual down-beat index (an integer).
bool isAllowedTrackSettingValue(std::string_view keyPath, const Value& value);
// The model values restored at launch: the crossfader and both tempo faders (numbers).
bool isAllowedModelStateValue(std::string_view keyPath, const Value& value);
// A deck's saved loading state: "startPosition" (a number) and "isPlaying" (a boolean).
bool isAllowedLoadingStateValue(std::string_view key, const Value& value);

}  // namespace mixlo
