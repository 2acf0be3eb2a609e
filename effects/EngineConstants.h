// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/audio/AudioTypes.h"

namespace mixlo {

// The rate every engine object is built at unless the facade is given another;
// lengths in the engine's tables are stated for it. It is the session rate (a
// header of constants alone: this engine still links only the standard library).
inline constexpr double kEngineBaseRate = kSessionSampleRate;
inline constexpr double kEngineMinRate = 11050.0;
inline constexpr double kEngineMaxRate = 196000.0;

// The slowest and the first refused tempo of `setBPM`.
inline constexpr double kEngineMinTempo = 45.0;
inline constexpr double kEngineMaxTempo = 500.0;

// The longest slice the slot engine is ever handed.
inline constexpr int kEngineSliceFrames = 64;

// Results of `loadPreset`.
enum PresetResult : int {
    kPresetLoaded = 1,
    kPresetUnreadable = 2,
    kPresetOtherEffect = 3,
    kPresetInvalid = 5,
};

// The largest preset file the reader takes.
inline constexpr long kPresetMaxBytes = 64 * 1024;

}  // namespace mixlo
