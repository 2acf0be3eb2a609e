// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/ZodeDazuze.h"

#include <algorithm>
#include <cmath>

#include "effects/EffectFactory.h"
#include "effects/PresetBody.h"
#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {

constexpr double kRampThreshold = 1e-8;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

struct DefaultChange {
    int engineId;
    int startQuantise;
    std::vector<std::pair<int, float>> settings;  // settings index, value
    std::vector<std::pair<int, float>> matrix;
    std::vector<std::pair<int, int>> modes;
};

// The starting set-up of each engine effect before any preset file.
const std::vector<DefaultChange>& defaultChanges() {
    static const std::vector<DefaultChange> table = {
        {1, 2, {{7, 0.2f}}, {}, {{0, 0}, {3, 0}}},
        {2, 2, {{9, 0.2f}}, {}, {{0, 0}, {1, 0}, {3, 0}}},
        {3, 0, {}, {}, {{0, 0}, {1, 0}, {2, 0}}},
        {4, 0, {{9, 0.6f}}, {}, {{0, 1}, {1, 0}, {2, 0}}},
        {5, 0, {{0, 0.4f}}, {}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {7, 0, {{6, 0.8f}, {7, 0.79f}}, {}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {8, 0, {{6, 0.8f}}, {}, {{0, 0}}},
        {9, 2, {{8, 0.8f}}, {}, {{0, 0}, {1, 0}}},
        {11, 0, {{4, 0.5f}}, {}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {12, 2, {{8, 0.6f}}, {}, {{0, 0}, {2, 0}, {3, 0}}},
        {13, 0, {{4, 0.2f}, {10, 0.8f}}, {}, {{2, 0}}},
        {14, 0, {{11, 0.35f}}, {{0, 1.0f}}, {{0, 3}, {1, 0}}},
        {16, 2, {{7, 1.0f}}, {}, {{0, 0}, {1, 0}}},
        {17, 2, {{9, 0.2f}}, {}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {18, 0, {{2, 0.0f}, {8, 0.99f}}, {}, {{0, 2}}},
        {19, 0, {{4, 0.5f}, {7, 0.8f}}, {}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {20, 0, {{4, 0.25f}}, {}, {{0, 0}, {1, 0}, {3, 0}}},
        {21, 0, {{4, 0.5f}}, {}, {{0, 0}, {1, 0}}},
        {22, 0, {{9, 0.75f}}, {}, {{2, 0}, {3, 0}}},
        {23, 0, {{6, 0.8f}, {8, 0.8f}}, {}, {{0, 1}, {1, 0}}},
        {24, 0, {{6, 1.0f}}, {}, {{2, 1}, {0, 0}}},
        {25, 2, {{8, 0.9f}}, {}, {{0, 1}, {1, 0}, {2, 0}, {3, 0}}},
        {26, 0, {{0, 0.5f}, {4, 0.1f}, {10, 0.8f}}, {}, {}},
        {27,
         0,
         {{6, 0.12f}, {9, 0.4f}, {11, 0.35f}, {12, 0.5f}, {13, 0.08f}},
         {{0, 1.0f}, {1, 1.0f}},
         {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
    };
    return table;
}

}  // namespace

ZodeDazuze::ZodeDazuze(TQSystemInfo* context, TQPresetValues* values, const int* ownerState,
                       std::unique_ptr<TQEffect> effect)
    : context_(context),
      values_(values),
      ownerState_(ownerState),
      effect_(std::move(effect)),
      envelope_(context),
      lfo1_(context),
      lfo2_(context) {
    applyDefaultPreset();
}

void ZodeDazuze::applyDefaultPreset() {
    lfo1_.setParameterMode(0, 0);
    lfo2_.setParameterMode(0, 0);
    curveSelectors_.fill(0);
    auto& s = values_->settings;
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = effect_->parameterValue(i);
    s[4] = 1.0f;
    for (int i = 6; i <= 10; ++i) s[static_cast<std::size_t>(i)] = 0.5f;
    for (int i : {11, 13, 14, 15, 16, 17, 19}) s[static_cast<std::size_t>(i)] = 0.5f;
    s[12] = s[18] = 0.0f;
    for (int i = 20; i <= 28; ++i) s[static_cast<std::size_t>(i)] = 0.5f;
    values_->matrix.fill(0.0f);
    mixLaw_ = 1;
    startQuantise = 0;
    for (const DefaultChange& change : defaultChanges()) {
        if (change.engineId != effect_->engineId()) continue;
        startQuantise = change.startQuantise;
        for (auto [index, value] : change.settings) s[static_cast<std::size_t>(index)] = value;
        for (auto [index, value] : change.matrix) values_->matrix[static_cast<std::size_t>(index)] = value;
        for (auto [index, mode] : change.modes) effect_->setParameterMode(index, static_cast<std::uint32_t>(mode));
    }
    computeModulatorKnobFactors();
}

void ZodeDazuze::computeKnobCurves() {
    const float x = values_->knob;
    const int q = static_cast<int>(static_cast<double>(x) * 3.9999999999);
    auto& c = knobCurves_;
    c[0] = x;
    c[1] = x * x;
    c[2] = 1 - (1 - x) * (1 - x);
    c[3] = q >= 1 ? (x - 0.25f) * 1.3333f : 0.0f;
    c[4] = q >= 2 ? (x - 0.5f) * 2 : 0.0f;
    c[5] = q >= 3 ? (x - 0.75f) * 4 : 0.0f;
    c[6] = q < 2 ? 0.0f : q == 2 ? (x - 0.5f) * 4 : 1.0f;
    c[7] = q == 0 ? 0.0f : q == 1 ? (x - 0.25f) * 4 : 1.0f;
    c[8] = q == 0 ? 4 * x : 1.0f;
    c[9] = q < 2 ? 2 * x : 1.0f;
    c[10] = q < 3 ? x * 1.3333334f : 1.0f;
    c[11] = q == 0 ? 2 * x : q < 3 ? 0.5f : 0.5f + (x - 0.75f) * 2;
    c[12] = q < 2 ? 2 * x : 2 - 2 * x;
    c[13] = q == 0 ? 0.0f : q == 1 ? (x - 0.25f) * 4 : q == 2 ? 1 - (x - 0.5f) * 4 : 0.0f;
    c[14] = q == 0 ? 0.0f : q == 1 ? (x - 0.25f) * 4 : 1 - (x - 0.5f) * 2;
    c[15] = q < 2 ? 2 * x : q == 2 ? 1 - (x - 0.5f) * 4 : 0.0f;
    const float steps[4] = {2, 3, 4, 8};
    for (int k = 0; k < 4; ++k) c[static_cast<std::size_t>(16 + k)] = std::trunc(steps[k] * x + 0.5f) / steps[k];
}

void ZodeDazuze::computeModulatorKnobFactors() {
    for (int j = 0; j < 9; ++j)
        modulatorKnobFactors_[static_cast<std::size_t>(j)] =
            2 * values_->settings[static_cast<std::size_t>(20 + j)] - 1;
}

void ZodeDazuze::knobChanged() {
    computeKnobCurves();
    for (int i = 0; i < 5; ++i)
        if (values_->settings[static_cast<std::size_t>(6 + i)] != 0.5f) knobDirty_[static_cast<std::size_t>(i)] = true;
}

void ZodeDazuze::applyModulatorSettings() {
    for (int j = 0; j < 9; ++j) {
        float curve = knobCurves_[static_cast<std::size_t>(curveSelectors_[static_cast<std::size_t>(5 + j)])];
        modulatorSettings_[static_cast<std::size_t>(j)] =
            clamp01(values_->settings[static_cast<std::size_t>(11 + j)] +
                    curve * modulatorKnobFactors_[static_cast<std::size_t>(j)]);
    }
    const auto& m = modulatorSettings_;
    envelope_.setParameter(0, m[3]);
    envelope_.setParameter(1, m[4]);
    lfo1_.setParameter(0, m[1]);
    lfo1_.setParameter(1, m[0]);
    lfo2_.setParameter(0, m[7]);
    lfo2_.setParameter(1, m[6]);
}

float ZodeDazuze::computeTarget(int i) const {
    const auto& s = values_->settings;
    const auto& mx = values_->matrix;
    auto u = static_cast<std::size_t>(i);
    float curve = knobCurves_[static_cast<std::size_t>(curveSelectors_[u])];
    float t = s[u] + curve * (2 * s[6 + u] - 1) + mx[u] * lfo1Output_ + 2 * mx[5 + u] * envelopeOutput_ +
              mx[10 + u] * lfo2Output_;
    return clamp01(t);
}

void ZodeDazuze::computeTargets() {
    for (int i = 0; i < 5; ++i) targets_[static_cast<std::size_t>(i)] = computeTarget(i);
}

void ZodeDazuze::switchOn() {
    applyModulatorSettings();
    lfo1Output_ = lfo1_.restartValue() * modulatorSettings_[2];
    lfo2Output_ = lfo2_.restartValue() * modulatorSettings_[8];
    envelope_.resetEnvelope();
    envelopeOutput_ = 0;
    computeTargets();
    int driven = std::min(knobTargetCount(effect_->engineId()), effect_->parameterCount());
    for (int i = 0; i < driven; ++i) effect_->setParameter(i, targets_[static_cast<std::size_t>(i)]);
    effect_->start();
    fade_ = fadeStep_ = 100.0f * (context_->controlPeriodLength / context_->sampleRate);
    controlCountdown_ = 0;
    dryCurrent_ = 1.0;
    wetCurrent_ = 0.0;
}

void ZodeDazuze::requestStop() { fadeStep_ = -100.0f * (context_->controlPeriodLength / context_->sampleRate); }

bool ZodeDazuze::controlUpdate() {
    applyModulatorSettings();
    lfo1Output_ = lfo1_.nextValue() * modulatorSettings_[2];
    envelopeOutput_ = envelope_.envelopeValue() * modulatorSettings_[5];
    lfo2Output_ = lfo2_.nextValue() * modulatorSettings_[8];
    const auto& mx = values_->matrix;
    for (int i = 0; i < 5; ++i) {
        auto u = static_cast<std::size_t>(i);
        bool modulated = mx[u] != 0.0f || mx[5 + u] != 0.0f || mx[10 + u] != 0.0f;
        if (!modulated && !knobDirty_[u]) continue;
        knobDirty_[u] = false;
        targets_[u] = computeTarget(i);
        if (i < effect_->parameterCount() && i <= 3) effect_->setParameter(i, targets_[u]);
    }
    float m = targets_[4];
    shapedMix_ = m < 0.5f ? (2 * m) * (2 * m) * 0.5f : (1 - (2 * (1 - m)) * (2 * (1 - m))) * 0.5f + 0.5f;
    if (fade_ >= 1.0f && fadeStep_ > 0.0f) {
        fade_ = 1.0f;
        fadeStep_ = 0.0f;
    } else if (fade_ < 0.0f) {
        fade_ = fadeStep_ = 0.0f;
        running = 0.0f;
        effect_->stop();
        return false;
    } else {
        fade_ += fadeStep_;
    }
    return true;
}

void ZodeDazuze::evaluateMixLaw() {
    // The fade overshoots both ends by up to a step; seen unclamped it would
    // lift the dry signal and invert the wet one just before the cut to the
    // untouched input, a click at every switch-off.
    const float m = shapedMix_, f = std::clamp(fade_, 0.0f, 1.0f);
    mixFade_ = f;
    if (values_->settings[5] > 0.5f) {
        dryTarget_ = 1.0;
        wetTarget_ = 0.0;
    } else {
        double dry = dryTarget_, wet = wetTarget_;
        switch (mixLaw_) {
        case 0:
            dry = 1 - m, wet = m * f;
            break;
        case 1:
            dry = std::sqrt(1 - m), wet = std::sqrt(m) * f;
            break;
        case 2:
            dry = 1, wet = m * f;
            break;
        case 3:
            dry = m, wet = f;
            break;
        case 4:
            dry = 1 - f, wet = m * f;
            break;
        default:
            break;
        }
        dryTarget_ = dry + (1.0 - f) * (1.0 - dry);
        wetTarget_ = wet;
    }
    const double rate = context_->glideFactor;
    dryStep_ = (dryTarget_ - dryCurrent_) * rate;
    if (std::fabs(dryStep_) < kRampThreshold) dryStep_ = 0, dryCurrent_ = dryTarget_;
    wetStep_ = (wetTarget_ - wetCurrent_) * rate;
    if (std::fabs(wetStep_) < kRampThreshold) wetStep_ = 0, wetCurrent_ = wetTarget_;
}

namespace {

// Multiplies by a gain that moves from `current` by `step` per frame; the constant target when the step is 0.
void applyRamp(float* samples, int frames, double& current, double step, double target) {
    if (step == 0.0) {
        const auto g = static_cast<float>(target);
        for (int i = 0; i < frames; ++i) samples[i] *= g;
        return;
    }
    for (int i = 0; i < frames; ++i) samples[i] *= static_cast<float>(current + step * (i + 1));
    current += step * frames;
}

}  // namespace

void ZodeDazuze::process(float* left, float* right, int frames) {
    int done = 0;
    while (done < frames) {
        bool tick = controlCountdown_ <= 0;
        if (tick) controlCountdown_ = context_->controlPeriodFrames;
        int piece = std::min({frames - done, controlCountdown_, kSliceFrames});
        float* l = left + done;
        float* r = right + done;
        envelope_.analyseInput(l, r, piece);
        if (tick) {
            if (!controlUpdate()) return;
            effect_->updateGlides();
            evaluateMixLaw();
        }
        std::copy(l, l + piece, workLeft_.data());
        std::copy(r, r + piece, workRight_.data());
        effect_->process(workLeft_.data(), workRight_.data(), piece);
        double wetStart = wetCurrent_;
        applyRamp(workLeft_.data(), piece, wetCurrent_, wetStep_, wetTarget_);
        double wetEnd = wetCurrent_;
        wetCurrent_ = wetStart;
        applyRamp(workRight_.data(), piece, wetCurrent_, wetStep_, wetTarget_);
        wetCurrent_ = wetEnd;
        double dryStart = dryCurrent_;
        applyRamp(l, piece, dryCurrent_, dryStep_, dryTarget_);
        double dryEnd = dryCurrent_;
        dryCurrent_ = dryStart;
        applyRamp(r, piece, dryCurrent_, dryStep_, dryTarget_);
        dryCurrent_ = dryEnd;
        for (int i = 0; i < piece; ++i) {
            l[i] += workLeft_[static_cast<std::size_t>(i)];
            r[i] += workRight_[static_cast<std::size_t>(i)];
        }
        controlCountdown_ -= piece;
        done += piece;
        // A slice split at a control period: the next piece, its tick's
        // modulators and the effect read the bar position of its own first frame.
        context_->beatPosition += static_cast<float>(piece / static_cast<double>(context_->samplesPerBeat));
    }
}

void ZodeDazuze::applyPresetBody(const PresetBody& body) {
    auto& s = values_->settings;
    for (int i = 0; i < 5; ++i) s[static_cast<std::size_t>(i)] = body.baseValues[static_cast<std::size_t>(i)];
    // While a switch-on or -off is pending the bypass word is not taken.
    if (*ownerState_ == 0) s[5] = body.version >= 4305 ? body.bypass : 0.0f;
    for (int i = 0; i < 5; ++i) {
        s[static_cast<std::size_t>(6 + i)] = body.knobDepths[static_cast<std::size_t>(i)];
        curveSelectors_[static_cast<std::size_t>(i)] = body.knobCurves[static_cast<std::size_t>(i)];
        for (int m = 0; m < 3; ++m)
            values_->matrix[static_cast<std::size_t>(5 * m + i)] =
                body.modulation[static_cast<std::size_t>(i)][static_cast<std::size_t>(m)];
    }
    mixLaw_ = body.mixLaw;
    for (int i = 0; i < body.modeCount; ++i) {
        auto [index, mode] = body.modes[static_cast<std::size_t>(i)];
        effect_->setParameterMode(index, static_cast<std::uint32_t>(mode));
    }
    auto applySettings = [&](const PresetModulatorSettings& m, int first, int depthFirst, int selectorFirst) {
        for (int k = 0; k < 3; ++k) {
            s[static_cast<std::size_t>(first + k)] = m.values[static_cast<std::size_t>(k)];
            s[static_cast<std::size_t>(depthFirst + k)] = m.knobDepths[static_cast<std::size_t>(k)];
            curveSelectors_[static_cast<std::size_t>(selectorFirst + k)] = m.curves[static_cast<std::size_t>(k)];
        }
    };
    auto applyLfo = [&](TQLfoWhirlon& lfo, const PresetLfoRecord& r) {
        lfo.setParameterMode(0, static_cast<std::uint32_t>(r.rateMode));
        lfo.playMode = r.playMode;
        lfo.quantiseSteps = r.outputSteps;
        lfo.shape = r.waveform;
        lfo.rateMultiplierSelector = r.divisor;
        if (body.version == 4302 || body.version == 4303) {
            for (std::uint32_t k = 0; k < 16; ++k)
                lfo.glideTable.setStep(k, r.tableValues[k], static_cast<std::uint32_t>(r.tableGlides[k]));
            lfo.glideTable.range = static_cast<float>(r.tableHead[5]);
        }
        if (body.version >= 4304) lfo.stepValues = r.steps;
        // A new divisor takes effect now, not at the next change of rate or tempo.
        lfo.tempoChanged();
    };
    applySettings(body.lfo1, 11, 20, 5);
    applyLfo(lfo1_, body.lfo1Record);
    applySettings(body.envelope, 14, 23, 8);
    applySettings(body.lfo2, 17, 26, 11);
    applyLfo(lfo2_, body.lfo2Record);
    if (body.version >= 4301) startQuantise = body.startQuantise;

    computeKnobCurves();
    computeModulatorKnobFactors();
    applyModulatorSettings();
    if (running != 0.0f) {
        switchOn();
    } else {
        modulatorSettings_[2] = modulatorSettings_[5] = modulatorSettings_[8] = 0.0f;
    }
    computeTargets();
}

void ZodeDazuze::appendState(std::vector<double>& out) const {
    for (float v : values_->settings) out.push_back(v);
    for (float v : values_->matrix) out.push_back(v);
    out.push_back(values_->knob);
    for (int v : curveSelectors_) out.push_back(v);
    out.push_back(mixLaw_);
    out.push_back(startQuantise);
    out.push_back(running);
    for (float v : targets_) out.push_back(v);
    for (float v : modulatorSettings_) out.push_back(v);
    for (int i = 0; i < effect_->parameterCount() + 1; ++i) {
        out.push_back(effect_->parameterValue(i));
        out.push_back(effect_->getParameterMode(i));
    }
    for (const TQLfoWhirlon* lfo : {&lfo1_, &lfo2_}) {
        out.push_back(lfo->shape);
        out.push_back(lfo->playMode);
        out.push_back(lfo->quantiseSteps);
        out.push_back(lfo->getParameterMode(0));
        out.push_back(lfo->rateMultiplierSelector);
        out.push_back(lfo->phaseIncrement());
        for (float v : lfo->stepValues) out.push_back(v);
        for (std::uint32_t k = 0; k < 16; ++k) out.push_back(lfo->glideTable.value(k));
        out.push_back(lfo->glideTable.range);
    }
}

}  // namespace mixlo
