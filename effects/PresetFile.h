// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "effects/EngineConstants.h"
#include "effects/PresetBody.h"

namespace mixlo {

class TQChunk;

inline constexpr std::int32_t kPresetMagic = 26101977;
inline constexpr std::int32_t kPresetMagicAlternative = 26101978;

// The nine header words of a preset file.
struct PresetHeader {
    std::int32_t version = 10;
    std::int32_t word1 = 0;
    float float2 = 120.0f;
    float float3 = static_cast<float>(kEngineBaseRate);
    std::int32_t magic = kPresetMagic;
    std::int32_t word5 = 0;
    std::int32_t word6 = 1;
    std::int32_t word7 = 0;
    std::int32_t word8 = 18467;
};

// Reads and checks the header from the chunk's start: kPresetLoaded when it
// is good, kPresetUnreadable for a wrong magic, kPresetInvalid otherwise
// (a file too short to hold it included).
int readPresetHeader(TQChunk& chunk, PresetHeader& header);

// A whole preset file as bytes, and written to a path (for fixtures and the
// build's preset generator; the application never writes presets).
std::vector<std::uint8_t> presetBytes(const PresetHeader& header, const PresetBody& body);
bool writePresetFile(const std::string& path, const PresetHeader& header, const PresetBody& body);

}  // namespace mixlo
