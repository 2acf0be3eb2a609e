// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>

#include "effects/PresetFile.h"

namespace mixlo::test {

// A preset of the writer's: "12dB HP" at 18 kHz, fully wet (mix law 0),
// starting on the next beat (or on another grid, 0 being at once), written as
// "Effect Presets/HighPassX1.tqx" below the given resources folder. It removes
// a low tone almost entirely.
inline bool writeHighPassPreset(const std::filesystem::path& resources, std::int32_t startQuantise = 3) {
    std::filesystem::create_directories(resources / "Effect Presets");
    PresetBody body;
    body.effectId = 24;
    body.baseValues = {1.0f, 0.5f, 0.0f, 0.5f, 1.0f};
    body.mixLaw = 0;
    body.modeCount = 2;
    body.modes[0] = {0, 5};
    body.modes[1] = {2, 1};
    body.startQuantise = startQuantise;
    body.name = "removes";
    return writePresetFile((resources / "Effect Presets" / "HighPassX1.tqx").string(), PresetHeader{}, body);
}

}  // namespace mixlo::test
