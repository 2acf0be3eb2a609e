// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace mixlo {

class TQChunk;
class TQEffect;

// Body versions the reader takes, and the thresholds of their optional parts.
inline constexpr std::int32_t kPresetFirstVersion = 4300;
inline constexpr std::int32_t kPresetLastVersion = 4306;
inline constexpr std::int32_t kPresetModeListEnd = 6675;

// One LFO record of a preset body.
struct PresetLfoRecord {
    std::int32_t rateMode = 0;
    std::int32_t playMode = 0;
    std::int32_t outputSteps = 0;
    std::int32_t waveform = 0;
    float divisor = 0;  // from 4306
    // Step table of 4302 and 4303: its six head words, then one value and glide flag per step.
    std::array<std::int32_t, 6> tableHead{918221533, 1, 1, 16, 0, 1};
    std::array<float, 16> tableValues{};
    std::array<std::int32_t, 16> tableGlides{};
    std::array<float, 16> steps{};  // from 4304
};

// Three modulator settings (rate, phase, depth; or attack, release, depth),
// their knob depths and knob curves.
struct PresetModulatorSettings {
    std::array<float, 3> values{0.5f, 0.0f, 0.5f};
    std::array<float, 3> knobDepths{0.5f, 0.5f, 0.5f};
    std::array<std::int32_t, 3> curves{};
};

// Everything a preset body holds, in plain form: what the reader stages
// before anything is applied, and what the writer writes.
struct PresetBody {
    std::int32_t version = kPresetLastVersion;
    std::int32_t effectId = 0;
    std::array<float, 5> baseValues{0.5f, 0.5f, 0.5f, 0.5f, 1.0f};
    float bypass = 0;  // from 4305
    std::array<float, 5> knobDepths{0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    std::array<std::int32_t, 5> knobCurves{};
    // By target: LFO 1, envelope follower and LFO 2 amounts of targets 0..4
    // (the file's grouped order).
    std::array<std::array<float, 3>, 5> modulation{};
    std::int32_t mixLaw = 1;
    // Up to five (parameter, mode) pairs; fewer than five end with the end word.
    int modeCount = 0;
    std::array<std::pair<std::int32_t, std::int32_t>, 5> modes{};
    std::array<std::int32_t, 5> ignoredWords{};
    PresetModulatorSettings lfo1;
    PresetLfoRecord lfo1Record;
    PresetModulatorSettings envelope{{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {}};
    PresetModulatorSettings lfo2;
    PresetLfoRecord lfo2Record;
    std::int32_t startQuantise = 0;  // from 4301
    std::string name;                // from 4303
};

enum class PresetBodyRead { Read, OtherEffect, Invalid };

// Reads a body from the chunk's position into `body`; stops after the
// effect id when it is not `engineId`. Nothing outside `body` changes.
PresetBodyRead readPresetBody(TQChunk& chunk, std::int32_t engineId, PresetBody& body);

// Whether every field of a read body lies in its range for this effect:
// versions, curve selectors, mix law, mode pairs, LFO records, start
// quantisation, and every float finite and at most 1e6 in magnitude.
bool presetBodyValid(const PresetBody& body, const TQEffect& effect);

// Writes a body as `body.version` lays it out.
void writePresetBody(TQChunk& chunk, const PresetBody& body);

}  // namespace mixlo
