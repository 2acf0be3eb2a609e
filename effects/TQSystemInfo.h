// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace mixlo {

class TQBPMChangeInterface;
class TQGlideTable;

// The tempo and sample-rate state of one engine instance, with the factors
// derived from them; every effect and modulator of the instance reads it.
// The rate is fixed at construction: objects size their buffers from it then.
class TQSystemInfo {
public:
    // A rate outside 11050..196000 leaves the base rate.
    TQSystemInfo(double sampleRate, std::vector<TQBPMChangeInterface*>* tempoListeners);
    TQSystemInfo(const TQSystemInfo&) = delete;
    TQSystemInfo& operator=(const TQSystemInfo&) = delete;

    // Stores the tempo and recomputes the tempo factors (no listener is told).
    void setTempo(double tempo);

    // Frames of `beats` at the slowest tempo the engine takes, with a frame to
    // spare: what a tempo-sized buffer reserves so that tempo changes never
    // allocate.
    std::uint32_t framesAtSlowestTempo(double beats) const;

    // Frequency of a MIDI note (−36..128), linear between whole notes.
    float noteTable(float note) const;
    // 2^(s/12) for s in −128..128, linear between whole semitones.
    float semitoneRatio(float semitones) const;

    double tempo = 120.0;
    float samplesPerBeat = 0;
    float controlPeriodLength = 200.0f;
    int controlPeriodFrames = 200;
    float glideFactor = 0.005f;
    float sampleRate = 0;
    float beatPosition = 0;
    float controlPeriodsPerBeat = 0;
    float transportRunning = 0;  // nothing sets it: beat-following LFOs rest at phase 0
    float rateRatio = 1;
    float blockTimeFactor = 0;
    float samplePeriod = 0;
    float twoOverRate = 0;
    float twoPiOverRate = 0;
    float piOverRate = 0;
    float controlPeriodTime = 0;
    float controlPeriodsPerMs = 0;
    float samplesPerMs = 0;
    float rateOverTwoPi = 0;
    float blockTimeFactor2 = 0;

    std::vector<TQBPMChangeInterface*>* tempoListeners;
    std::vector<TQGlideTable*> glideTables;

private:
    void deriveRateFactors();
    void deriveTempoFactors();

    static constexpr int kNotes = 165;      // −36..128
    static constexpr int kSemitones = 257;  // −128..128
    std::array<float, kNotes> noteFrequencies_{};
    std::array<float, kNotes + 1> noteDifferences_{};  // [k] = f(k) − f(k − 1); last closes the table
    std::array<float, kSemitones> ratios_{};
    std::array<float, kSemitones + 1> ratioDifferences_{};
};

}  // namespace mixlo
