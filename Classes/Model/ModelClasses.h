// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// The song processors' class names, chosen per analysis key.
inline constexpr const char* kSongProcessorClassName = "SongProcessor";
inline constexpr const char* kSongWaveProcessorClassName = "SongWaveProcessor";
inline constexpr const char* kSongWaveColorsProcessorClassName = "SongWaveColorsProcessor";

// Registers every model class with the class registry.
void registerModelClasses();

}  // namespace mixlo
