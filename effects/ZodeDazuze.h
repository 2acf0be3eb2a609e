// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "effects/TQEnvFollowerWhirlon.h"
#include "effects/TQLfoWhirlon.h"

namespace mixlo {

class TQChunk;
struct PresetBody;

// The macro settings a slot's facade owns and its slot engine reads:
// 29 settings (target bases 0..4, the bypass switch 5, target knob depths
// 6..10, modulator settings 11..19 and their knob depths 20..28), the
// modulation matrix (LFO 1 on targets 0..4, then the envelope follower,
// then LFO 2) and the knob.
struct TQPresetValues {
    std::array<float, 29> settings{};
    std::array<float, 15> matrix{};
    float knob = 0;
};

// The core of one engine slot: drives one effect with the knob and three
// modulators (two LFOs and an envelope follower), switches it on and off with
// short fades, mixes its wet output with the dry signal, and reads preset bodies.
class ZodeDazuze {
public:
    static constexpr int kCurveCount = 20;
    static constexpr int kSliceFrames = 64;

    // Takes the effect (made for `effect->engineId()`) and applies the
    // default preset of that id.
    ZodeDazuze(TQSystemInfo* context, TQPresetValues* values, const int* ownerState, std::unique_ptr<TQEffect> effect);

    void knobChanged();
    void applyModulatorSettings();
    void switchOn();
    void requestStop();
    // One control tick of modulation and fading; false once faded out.
    bool controlUpdate();
    // Processes at most 64 frames in place.
    void process(float* left, float* right, int frames);

    // Applies a read and checked body; the caller has checked it.
    void applyPresetBody(const PresetBody& body);

    // Every setting, mode and modulator field, for comparing states.
    void appendState(std::vector<double>& out) const;

    TQEffect& effect() { return *effect_; }
    const TQEffect& effect() const { return *effect_; }
    TQLfoWhirlon& lfo1() { return lfo1_; }
    TQLfoWhirlon& lfo2() { return lfo2_; }
    TQEnvFollowerWhirlon& envelopeFollower() { return envelope_; }
    float knobCurve(int curve) const { return knobCurves_[static_cast<std::size_t>(curve)]; }
    float target(int index) const { return targets_[static_cast<std::size_t>(index)]; }
    float fade() const { return fade_; }
    // The fade the mix law last saw.
    float mixFade() const { return mixFade_; }
    double dryTarget() const { return dryTarget_; }
    double wetTarget() const { return wetTarget_; }
    int mixLaw() const { return mixLaw_; }
    int curveSelector(int index) const { return curveSelectors_[static_cast<std::size_t>(index)]; }

    // 1.0 while the effect is switched on (the facade sets it), 0 once faded out.
    float running = 0;
    // 0 switch on at once, 1..5 at the next quarter beat … bar.
    int startQuantise = 0;

private:
    void applyDefaultPreset();
    void computeKnobCurves();
    void computeModulatorKnobFactors();
    float computeTarget(int index) const;
    void computeTargets();
    void evaluateMixLaw();

    TQSystemInfo* context_;
    TQPresetValues* values_;
    const int* ownerState_;
    std::unique_ptr<TQEffect> effect_;
    TQEnvFollowerWhirlon envelope_;
    TQLfoWhirlon lfo1_;
    TQLfoWhirlon lfo2_;

    std::array<float, kCurveCount> knobCurves_{};
    std::array<float, 9> modulatorKnobFactors_{};
    std::array<int, 14> curveSelectors_{};
    std::array<bool, 5> knobDirty_{};
    int mixLaw_ = 1;
    std::array<float, 5> targets_{};
    std::array<float, 9> modulatorSettings_{};  // LFO 1 rate, phase, depth; envelope attack, release, depth; LFO 2 …
    float lfo1Output_ = 0, envelopeOutput_ = 0, lfo2Output_ = 0;
    float fade_ = 0, fadeStep_ = 0, mixFade_ = 0;
    float shapedMix_ = 0;
    double dryTarget_ = 1, dryCurrent_ = 1, dryStep_ = 0;
    double wetTarget_ = 0, wetCurrent_ = 0, wetStep_ = 0;
    int controlCountdown_ = 0;
    alignas(16) std::array<float, kSliceFrames> workLeft_{};
    alignas(16) std::array<float, kSliceFrames> workRight_{};
};

}  // namespace mixlo
