// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/PresetBody.h"

#include <cmath>

#include "effects/ParameterModes.h"
#include "effects/TQChunk.h"
#include "effects/TQEffect.h"

namespace mixlo {
namespace {

constexpr int kCurveCount = 20;
constexpr int kLfoSteps = 16;

bool hasStepTable(std::int32_t v) { return v == 4302 || v == 4303; }

// Reads in order, remembering the first failure.
struct Reader {
    TQChunk& chunk;
    bool ok = true;
    void operator()(std::int32_t& v) { ok = ok && chunk.readInt(v); }
    void operator()(float& v) { ok = ok && chunk.readFloat(v); }
    template <typename T, std::size_t N>
    void operator()(std::array<T, N>& values) {
        for (T& v : values) (*this)(v);
    }
};

void readSettings(Reader& read, PresetModulatorSettings& s) {
    read(s.values);
    read(s.knobDepths);
    read(s.curves);
}

void readLfo(Reader& read, std::int32_t version, PresetLfoRecord& lfo) {
    read(lfo.rateMode);
    read(lfo.playMode);
    read(lfo.outputSteps);
    read(lfo.waveform);
    lfo.divisor = 0;
    if (version >= 4306) read(lfo.divisor);
    if (hasStepTable(version)) {
        read(lfo.tableHead);
        // Only the LFO's own table (1 pattern of 16 steps) is taken; the
        // validator rejects any other, so nothing more is read for it.
        if (read.ok && lfo.tableHead[2] == 1 && lfo.tableHead[3] == kLfoSteps) {
            for (int i = 0; i < kLfoSteps; ++i) {
                read(lfo.tableValues[static_cast<std::size_t>(i)]);
                read(lfo.tableGlides[static_cast<std::size_t>(i)]);
            }
        }
    }
    if (version >= 4304) read(lfo.steps);
}

// Finite and small enough that no sum of the engine's target formula overflows into infinities or NaN.
constexpr float kFloatLimit = 1.0e6f;
bool finite(float v) { return std::isfinite(v) && std::fabs(v) <= kFloatLimit; }

template <std::size_t N>
bool allFinite(const std::array<float, N>& values) {
    for (float v : values)
        if (!finite(v)) return false;
    return true;
}

bool curvesValid(const auto& curves) {
    for (std::int32_t c : curves)
        if (c < 0 || c >= kCurveCount) return false;
    return true;
}

bool settingsValid(const PresetModulatorSettings& s) {
    return allFinite(s.values) && allFinite(s.knobDepths) && curvesValid(s.curves);
}

bool lfoValid(const PresetLfoRecord& lfo, std::int32_t version) {
    if (lfo.rateMode < 0 || lfo.rateMode > 2 || lfo.playMode < 0 || lfo.playMode > 2) return false;
    if (lfo.outputSteps < 0 || lfo.outputSteps > 64 || lfo.waveform < 0 || lfo.waveform > 13) return false;
    if (!finite(lfo.divisor) || !allFinite(lfo.steps) || !allFinite(lfo.tableValues)) return false;
    if (hasStepTable(version) && (lfo.tableHead[2] != 1 || lfo.tableHead[3] != kLfoSteps)) return false;
    return true;
}

}  // namespace

PresetBodyRead readPresetBody(TQChunk& chunk, std::int32_t engineId, PresetBody& body) {
    Reader read{chunk};
    read(body.version);
    read(body.effectId);
    if (!read.ok) return PresetBodyRead::Invalid;
    if (body.effectId != engineId) return PresetBodyRead::OtherEffect;
    if (body.version < kPresetFirstVersion || body.version > kPresetLastVersion) return PresetBodyRead::Invalid;
    const std::int32_t v = body.version;

    read(body.baseValues);
    body.bypass = 0;
    if (v >= 4305) read(body.bypass);
    read(body.knobDepths);
    read(body.knobCurves);
    for (auto& target : body.modulation) read(target);
    read(body.mixLaw);
    body.modeCount = 0;
    for (int i = 0; i < 5 && read.ok; ++i) {
        std::int32_t index = 0;
        read(index);
        if (!read.ok || index == kPresetModeListEnd) break;
        std::int32_t mode = 0;
        read(mode);
        body.modes[static_cast<std::size_t>(body.modeCount++)] = {index, mode};
    }
    read(body.ignoredWords[0]);
    readSettings(read, body.lfo1);
    readLfo(read, v, body.lfo1Record);
    read(body.ignoredWords[1]);
    readSettings(read, body.envelope);
    read(body.ignoredWords[2]);
    readSettings(read, body.lfo2);
    readLfo(read, v, body.lfo2Record);
    read(body.ignoredWords[3]);
    if (v >= 4301) read(body.startQuantise);
    body.name.clear();
    if (v >= 4303 && read.ok) read.ok = chunk.readText(body.name);
    return read.ok ? PresetBodyRead::Read : PresetBodyRead::Invalid;
}

bool presetBodyValid(const PresetBody& body, const TQEffect& effect) {
    const std::int32_t v = body.version;
    if (v < kPresetFirstVersion || v > kPresetLastVersion || body.effectId != effect.engineId()) return false;
    if (!allFinite(body.baseValues) || !finite(body.bypass) || !allFinite(body.knobDepths)) return false;
    if (!curvesValid(body.knobCurves)) return false;
    for (const auto& target : body.modulation)
        if (!allFinite(target)) return false;
    if (body.mixLaw < 0 || body.mixLaw > 4) return false;
    if (body.modeCount < 0 || body.modeCount > 5) return false;
    for (int i = 0; i < body.modeCount; ++i) {
        auto [index, mode] = body.modes[static_cast<std::size_t>(i)];
        if (index < 0 || (index >= effect.parameterCount() && !isFlagMode(effect.engineId(), index))) return false;
        if (mode < 0 || !modeAccepted(effect.engineId(), index, static_cast<std::uint32_t>(mode))) return false;
    }
    if (!settingsValid(body.lfo1) || !settingsValid(body.envelope) || !settingsValid(body.lfo2)) return false;
    if (!lfoValid(body.lfo1Record, v) || !lfoValid(body.lfo2Record, v)) return false;
    if (body.startQuantise < 0 || body.startQuantise > 5) return false;
    return true;
}

namespace {

void writeSettings(TQChunk& chunk, const PresetModulatorSettings& s) {
    for (float x : s.values) chunk.writeFloat(x);
    for (float x : s.knobDepths) chunk.writeFloat(x);
    for (std::int32_t c : s.curves) chunk.writeInt(c);
}

void writeLfo(TQChunk& chunk, std::int32_t version, const PresetLfoRecord& lfo) {
    chunk.writeInt(lfo.rateMode);
    chunk.writeInt(lfo.playMode);
    chunk.writeInt(lfo.outputSteps);
    chunk.writeInt(lfo.waveform);
    if (version >= 4306) chunk.writeFloat(lfo.divisor);
    if (hasStepTable(version)) {
        for (std::int32_t w : lfo.tableHead) chunk.writeInt(w);
        std::int32_t cells = lfo.tableHead[2] * lfo.tableHead[3];
        for (std::int32_t i = 0; i < cells; ++i) {
            std::size_t k = static_cast<std::size_t>(i % kLfoSteps);
            chunk.writeFloat(lfo.tableValues[k]);
            chunk.writeInt(lfo.tableGlides[k]);
        }
    }
    if (version >= 4304)
        for (float x : lfo.steps) chunk.writeFloat(x);
}

}  // namespace

void writePresetBody(TQChunk& chunk, const PresetBody& body) {
    const std::int32_t v = body.version;
    chunk.writeInt(v);
    chunk.writeInt(body.effectId);
    for (float x : body.baseValues) chunk.writeFloat(x);
    if (v >= 4305) chunk.writeFloat(body.bypass);
    for (float x : body.knobDepths) chunk.writeFloat(x);
    for (std::int32_t c : body.knobCurves) chunk.writeInt(c);
    for (const auto& target : body.modulation)
        for (float x : target) chunk.writeFloat(x);
    chunk.writeInt(body.mixLaw);
    for (int i = 0; i < body.modeCount; ++i) {
        chunk.writeInt(body.modes[static_cast<std::size_t>(i)].first);
        chunk.writeInt(body.modes[static_cast<std::size_t>(i)].second);
    }
    if (body.modeCount < 5) chunk.writeInt(kPresetModeListEnd);
    chunk.writeInt(body.ignoredWords[0]);
    writeSettings(chunk, body.lfo1);
    writeLfo(chunk, v, body.lfo1Record);
    chunk.writeInt(body.ignoredWords[1]);
    writeSettings(chunk, body.envelope);
    chunk.writeInt(body.ignoredWords[2]);
    writeSettings(chunk, body.lfo2);
    writeLfo(chunk, v, body.lfo2Record);
    chunk.writeInt(body.ignoredWords[3]);
    if (v >= 4301) chunk.writeInt(body.startQuantise);
    if (v >= 4303) chunk.writeText(body.name);
}

}  // namespace mixlo
