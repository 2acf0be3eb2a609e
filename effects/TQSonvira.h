// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "effects/TQBandBank.h"
#include "effects/TQEffect.h"

namespace mixlo {

struct Wavetable;

// Vocoder: each input channel is split into 32 bands whose envelopes are
// followed; a built-in synthesizer plays a chord (or an arpeggio over it)
// through a 32-band synthesis bank, and each channel's output is the sum of
// the synthesis bands weighted by that channel's band envelopes.
class alignas(16) TQSonvira : public TQEffect {
public:
    static constexpr int kEngineId = 19;
    static constexpr int kVoices = 32;
    using Bands = TQBandBank::Bands;

    TQSonvira(int engineId, TQSystemInfo* context);

    void process(float* left, float* right, int frames) override;
    void setParameter(int index, float value) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    void updateGlides() override;
    int start() override;
    std::string getParameterText(int index, float value) const override;

    // The synthesis band's frequency coefficient that "Sound" sets.
    float synthesisTarget(int band) const { return synthesisTarget_[static_cast<std::size_t>(band)]; }
    // The analysis bands' frequency coefficients (the same on both channels).
    static const Bands& analysisCoefficients();
    // The frequency of the note the arpeggio plays now (its first voice).
    float arpFrequency() const { return arpFrequencies_[0]; }

private:
    struct Follower {
        alignas(16) Bands level{}, peak{}, step{}, out{};
        void run(const Bands& bands, float threshold, float rate, float ceiling);
    };

    enum Pattern : std::uint32_t {
        kUp,
        kDown,
        kPingPong,
        kUp2,
        kDown2,
        kPingPong2,
        kTrigUp,
        kTrigDown,
        kTrigPP,
        kTrig2Up,
        kTrig2Down,
        kTrig2PP,
        kPatterns
    };

    void setSound(float v);
    void recomputeChord();
    void recomputeVoiceGains();
    void selectWaveform();
    void arpeggiatorStep(int frames);
    int baseNote(float v) const;
    float chordAt(int voice) const;
    static bool isDown(std::uint32_t p) { return p == kDown || p == kDown2 || p == kTrigDown || p == kTrig2Down; }
    static bool isPingPong(std::uint32_t p) {
        return p == kPingPong || p == kPingPong2 || p == kTrigPP || p == kTrig2PP;
    }
    bool arpeggiating() const { return stepLength_ >= 1; }

    TQBandBank analysisLeft_, synthesis_, analysisRight_;
    Follower followLeft_, followRight_;
    alignas(16) Bands chordFrequencies_{}, arpFrequencies_{}, phases_{}, oscillators_{};
    alignas(16) Bands gainTarget_{}, gainCurrent_{}, gainStep_{};
    alignas(16) Bands synthesisTarget_{}, synthesisStep_{};

    std::uint32_t waveform_ = 0, noteRange_ = 0, chord_ = 0, pattern_ = 0;
    bool manyVoices_ = false;
    int chordSize_ = 1;
    std::uint32_t stepLength_ = 0;
    int counter_ = 0, position_ = 0, direction_ = 1, stepCount_ = 0;
    float noteEnvelope_ = 1.0f;
    bool attackDone_ = false, triggerArmed_ = true;
    float normaliser_ = 1.0f, outputGain_ = 1.0f;
    const Wavetable* table_ = nullptr;
};

}  // namespace mixlo
