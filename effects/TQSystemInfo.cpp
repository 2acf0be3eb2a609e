// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQSystemInfo.h"

#include <cmath>

#include "effects/EngineConstants.h"
#include "effects/EngineTables.h"

namespace mixlo {

TQSystemInfo::TQSystemInfo(double rate, std::vector<TQBPMChangeInterface*>* listeners) : tempoListeners(listeners) {
    sampleRate = static_cast<float>(kEngineBaseRate);
    if (rate >= kEngineMinRate && rate <= kEngineMaxRate) sampleRate = static_cast<float>(rate);
    glideTables.reserve(4);
    // The effects of this instance pick tempo divisions on the render thread.
    buildDivisionLists();

    // Single-precision accumulation, as the engine's tables were always built.
    noteFrequencies_[0] = 1.0219750f;
    float f = 1.0827448f;
    for (int k = 1; k < kNotes; ++k) {
        noteFrequencies_[k] = f;
        f *= 1.0594631f;
    }
    noteDifferences_[0] = 0;
    for (int k = 1; k < kNotes; ++k) noteDifferences_[k] = noteFrequencies_[k] - noteFrequencies_[k - 1];
    noteDifferences_[kNotes] = noteFrequencies_[kNotes - 1] * 0.059463143f;

    for (int s = -128; s <= 128; ++s) {
        double r = s >= 0 ? std::pow(1.0594630943592953, s) : std::pow(0.9438743126816934, -s);
        ratios_[s + 128] = static_cast<float>(r);
    }
    ratioDifferences_[0] = 0;
    for (int k = 1; k < kSemitones; ++k) ratioDifferences_[k] = ratios_[k] - ratios_[k - 1];
    ratioDifferences_[kSemitones] = 0;

    deriveRateFactors();
}

void TQSystemInfo::deriveRateFactors() {
    rateRatio = sampleRate * 2.2675737e-5f;
    blockTimeFactor = 1024.0f / sampleRate;
    samplePeriod = 1.0f / sampleRate;
    twoOverRate = 2.0f / sampleRate;
    twoPiOverRate = 6.2831855f / sampleRate;
    piOverRate = 3.1415927f / sampleRate;
    controlPeriodTime = controlPeriodLength / sampleRate;
    deriveTempoFactors();
}

void TQSystemInfo::deriveTempoFactors() {
    samplesPerBeat = static_cast<float>(static_cast<double>(sampleRate) / (tempo * (1.0 / 60.0)));
    controlPeriodsPerBeat = samplesPerBeat / controlPeriodLength;
    controlPeriodsPerMs = (sampleRate / controlPeriodLength) * 0.001f;
    samplesPerMs = sampleRate * 0.001f;
    rateOverTwoPi = static_cast<float>(sampleRate * 0.15915494309644432);
    blockTimeFactor2 = 1024.0f / sampleRate;
}

void TQSystemInfo::setTempo(double newTempo) {
    tempo = newTempo;
    deriveTempoFactors();
}

float TQSystemInfo::noteTable(float note) const {
    if (!(note > -36.0f)) return noteFrequencies_[0];
    if (note >= 128.0f) return noteFrequencies_[kNotes - 1];
    float whole = std::floor(note);
    int k = static_cast<int>(whole) + 36;
    return noteFrequencies_[k] + (note - whole) * noteDifferences_[k + 1];
}

float TQSystemInfo::semitoneRatio(float semitones) const {
    if (!(semitones > -128.0f)) return ratios_[0];
    if (semitones >= 128.0f) return ratios_[kSemitones - 1];
    float whole = std::floor(semitones);
    int k = static_cast<int>(whole) + 128;
    return ratios_[k] + (semitones - whole) * ratioDifferences_[k + 1];
}

std::uint32_t TQSystemInfo::framesAtSlowestTempo(double beats) const {
    return static_cast<std::uint32_t>(beats * sampleRate * 60.0 / kEngineMinTempo) + 2;
}

}  // namespace mixlo
