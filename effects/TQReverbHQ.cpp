// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQReverbHQ.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/EngineTables.h"
#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {

constexpr double kBaseTime = 0.002994012;
constexpr float kAllPass = 0.667f;
constexpr float kCoupling = 0.70710677f;
constexpr float kDiffusionFrames = 3500.0f;
constexpr float kMainFrames = 8900.0f;
// The high-pass modes' cutoff values on the direct filter's scale, each at the
// frequency its name gives (200, 400, 600, 800, 1000 and 2000 Hz).
constexpr float kModeCutoffs[7] = {0.0f, 0.12834f, 0.19058f, 0.23413f, 0.26889f, 0.29824f, 0.40467f};
constexpr double kLnTenQuarter = 0.5756459832;

// Diffusion share of each of the eight series lengths.
float diffusionFactor(int k) {
    static constexpr float kFactors[8] = {0.5702727f, 0.6179138f, 0.6695350f, 0.7254686f,
                                          0.7860750f, 0.8517445f, 0.9229000f, 1.0f};
    return 0.381966f * kFactors[k];
}

// The largest prime not above n.
int primeAtMost(double n) {
    const int i = static_cast<int>(std::clamp(n, 2.0, static_cast<double>(kPrimeIndexCount - 1)));
    return static_cast<int>(primeTable()[static_cast<std::size_t>(primeIndexTable()[static_cast<std::size_t>(i)])]);
}

double noteOf(double hz) { return 39.88409351 * std::log10((hz + 1e-8) * 0.1223121896); }

float unit(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

// Reads a line `offset` samples behind the write index: floor first, then
// wrap, so the delay does not change by a sample as the index wraps.
float readBehind(const float* line, std::uint32_t write, float offset, std::uint32_t wrap) {
    auto at = static_cast<std::int64_t>(std::floor(static_cast<float>(write) - offset));
    const auto n = static_cast<std::int64_t>(wrap);
    at %= n;
    if (at < 0) at += n;
    return line[at];
}

}  // namespace

TQReverbHQ::TQReverbHQ(int engineId, TQSystemInfo* context) : TQEffect(engineId, 4, context), filter_(context) {
    setName("Reverb HQ");
    // Every length follows the engine's rate; the lines hold the longest at that rate.
    diffusionWrap_ = static_cast<std::uint32_t>(context_->rateRatio * kDiffusionFrames);
    mainWrap_ = static_cast<std::uint32_t>(context_->rateRatio * kMainFrames);
    for (Network* n : {&left_, &right_}) {
        for (TQSampleBuffer& line : n->diffusion) line.grow(diffusionWrap_);
        for (TQSampleBuffer& line : n->main) line.grow(mainWrap_);
    }
    left_.lines = {4, 6, 0, 2};
    right_.lines = {5, 7, 1, 3};
    const char* names[4] = {"Size", "Reverb Time", "Reflectivity", "Input"};
    const float defaults[4] = {0.61f, 0.5f, 0.5489f, 1.0f};
    recomputeStructure();
    for (int i = 0; i < 4; ++i) {
        setParameterName(i, names[i]);
        setDefault(i, defaults[i]);
        setParameter(i, defaults[i]);
    }
}

std::size_t TQReverbHQ::reservedBytes() const {
    std::size_t bytes = 0;
    for (const Network* n : {&left_, &right_})
        for (int i = 0; i < kLanes; ++i) bytes += (n->diffusion[i].capacity() + n->main[i].capacity()) * sizeof(float);
    return bytes + sizeof(*this);
}

void TQReverbHQ::setReverbTime() {
    reverbTime_ = std::clamp(40.0 * baseTime_ * timeRatio_, 1.0 / context_->sampleRate, 60.0);
}

void TQReverbHQ::setParameter(int index, float value) {
    if (index < 0 || index > 3) return;
    TQEffect::setParameter(index, value);
    const float v = unit(value);
    switch (index) {
    case 0:
        sizeTarget_ = v;
        break;
    case 1:
        timeRatio_ = context_->noteTable(24.0f * v - 12.0f) / context_->noteTable(0.0f);
        setReverbTime();
        recomputeDecay();
        break;
    case 2: {
        const int q = std::clamp(static_cast<int>(v * 999.99994f), 0, 999);
        const double r = 0.09 + 0.00091 * q;
        k_ = kLnTenQuarter * (1.0 - 1.0 / r);
        recomputeDecay();
        break;
    }
    }
}

void TQReverbHQ::recomputeStructure() {
    const double fs = context_->sampleRate;
    baseTime_ = kBaseTime * std::pow(10.0, 0.05 * (20.0 * size_ + 14.0));
    setReverbTime();
    const double n0 = noteOf(1.0 / baseTime_);
    const double step = (noteOf(0.72727275 / baseTime_) - n0) * 0.125;
    for (int k = 0; k < 8; ++k) {
        const double period = 1.0 / context_->noteTable(static_cast<float>(n0 + k * step));
        mainLengths_[static_cast<std::size_t>(k)] =
            std::min(primeAtMost(std::trunc(period * fs)), static_cast<int>(mainWrap_) - 1);
        diffusionLengths_[static_cast<std::size_t>(k)] =
            std::min(primeAtMost(std::trunc(period * diffusionFactor(k) * fs)), static_cast<int>(diffusionWrap_) - 1);
    }
    const float fraction = static_cast<float>(1.0 / fs);
    for (Network* n : {&left_, &right_}) {
        for (int lane = 0; lane < kLanes; ++lane) {
            const auto k = static_cast<std::size_t>(n->lines[static_cast<std::size_t>(lane)]);
            n->mainTarget[static_cast<std::size_t>(lane)] = static_cast<float>(mainLengths_[k]) - fraction;
            n->diffusionTarget[static_cast<std::size_t>(lane)] = static_cast<float>(diffusionLengths_[k]) - fraction;
        }
    }
    recomputeDecay();
}

void TQReverbHQ::recomputeDecay() {
    const double fs = context_->sampleRate;
    for (Network* n : {&left_, &right_}) {
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            const double x = -3.0 * (mainLengths_[static_cast<std::size_t>(n->lines[lane])] / fs) / reverbTime_;
            const double g = std::pow(10.0, x);
            const double b = std::clamp(x * k_, 0.0, 1.0);
            n->decay[lane] = static_cast<float>(g);
            n->damping[lane] = static_cast<float>(b);
            n->gain[lane] = static_cast<float>(g * (1.0 - b));
        }
    }
}

void TQReverbHQ::setParameterMode(int index, std::uint32_t mode) {
    if (index != 2 || !acceptsMode(index, mode)) return;
    if (mode >= 1 && mode <= 6) modeCutoff_ = kModeCutoffs[mode];
    mode_ = mode;
}

std::uint32_t TQReverbHQ::getParameterMode(int index) const { return index == 2 ? mode_ : 0; }

std::string TQReverbHQ::getParameterText(int index, float value) const {
    if (index < 0 || index > 3) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
    return text;
}

void TQReverbHQ::updateGlides() {
    if (sizeTarget_ != sizeLastTarget_) {
        sizeLastTarget_ = sizeTarget_;
        sizeStepsLeft_ = context_->controlPeriodsPerMs * 35.0f;
        sizeStep_ = (size_ - sizeTarget_) / sizeStepsLeft_;
    }
    if (size_ != sizeLastTarget_) {
        size_ -= sizeStep_;
        sizeStepsLeft_ -= 1.0f;
        if (!(sizeStepsLeft_ > 0.0f)) {
            size_ = sizeLastTarget_;
            sizeStep_ = 0;
        }
        recomputeStructure();
    }
    const float factor = context_->glideFactor;
    for (Network* n : {&left_, &right_}) {
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            auto glide = [factor](float target, float& current, float& step) {
                step = (target - current) * factor;
                if (std::fabs(step) < 1e-8f) step = 0, current = target;
            };
            glide(n->mainTarget[lane], n->mainOffset[lane], n->mainStep[lane]);
            glide(n->diffusionTarget[lane], n->diffusionOffset[lane], n->diffusionStep[lane]);
        }
    }
    inputTarget_ = unit(parameterValue(3));
    inputStep_ = (inputTarget_ - inputCurrent_) * static_cast<double>(factor);
    if (std::fabs(inputStep_) < 1e-8) inputStep_ = 0, inputCurrent_ = inputTarget_;
}

void TQReverbHQ::postFilter(float* left, float* right, int frames, bool immediate) {
    int type = 0;
    float cutoff = modeCutoff_, resonance = 0.5f;
    if (mode_ >= 7) {
        static constexpr int kTypes[4] = {0, 3, 1, 2};
        type = kTypes[mode_ - 7];
        cutoff = 0.1f + 0.6f * parameterValue(2);
        resonance = 0.8f;
    }
    if (immediate)
        filter_.setFilter(type, cutoff, resonance);
    else if (mode_ != 0)
        filter_.filterStereo(left, right, frames, type, cutoff, resonance);
}

int TQReverbHQ::start() {
    for (Network* n : {&left_, &right_}) {
        n->state.fill(0.0f);
        n->feedback.fill(0.0f);
    }
    inputTarget_ = inputCurrent_ = inputStep_ = 0;
    postFilter(nullptr, nullptr, 0, true);
    return 1;
}

void TQReverbHQ::stop() {
    for (Network* n : {&left_, &right_}) {
        for (TQSampleBuffer& line : n->diffusion) line.clear();
        for (TQSampleBuffer& line : n->main) line.clear();
        n->reads.fill(0.0f);
        n->readsBefore.fill(0.0f);
    }
}

void TQReverbHQ::runNetwork(Network& n, float input, Lanes& out) {
    Lanes w, v, reads;
    for (std::size_t i = 0; i < kLanes; ++i) {
        n.diffusionOffset[i] += n.diffusionStep[i];
        n.mainOffset[i] += n.mainStep[i];
        const float u = input + n.feedback[i];
        w[i] = n.readsBefore[i] + kAllPass * u;
        v[i] = u - kAllPass * w[i];
    }
    for (std::size_t i = 0; i < kLanes; ++i) {
        float* line = n.diffusion[i].data();
        line[n.diffusionWrite] = v[i];
        reads[i] = readBehind(line, n.diffusionWrite, n.diffusionOffset[i], diffusionWrap_);
    }
    n.diffusionWrite = n.diffusionWrite + 1 >= diffusionWrap_ ? 0 : n.diffusionWrite + 1;
    n.readsBefore = n.reads;
    n.reads = reads;
    for (std::size_t i = 0; i < kLanes; ++i) {
        float* line = n.main[i].data();
        line[n.mainWrite] = w[i];
        out[i] = readBehind(line, n.mainWrite, n.mainOffset[i], mainWrap_);
    }
    n.mainWrite = n.mainWrite + 1 >= mainWrap_ ? 0 : n.mainWrite + 1;
    for (std::size_t i = 0; i < kLanes; ++i) out[i] = n.state[i] = n.gain[i] * out[i] - n.damping[i] * n.state[i];
}

void TQReverbHQ::process(float* left, float* right, int frames) {
    for (int f = 0; f < frames; ++f) {
        inputCurrent_ += inputStep_;
        const auto gain = static_cast<float>(inputCurrent_ * 0.5);
        Lanes sL, sR;
        runNetwork(left_, gain * left[f], sL);
        runNetwork(right_, gain * right[f], sR);
        const float halfL = 0.5f * (sL[0] + sL[1] + sL[2] + sL[3]);
        const float halfR = 0.5f * (sR[0] + sR[1] + sR[2] + sR[3]);
        const Lanes hL{sL[1] - halfL, sL[2] - halfL, sL[3] - halfL, sL[0] - halfL};
        const Lanes hR{sR[3] - halfR, sR[0] - halfR, sR[1] - halfR, sR[2] - halfR};
        Lanes& dif = right_.feedback;
        Lanes& sum = left_.feedback;
        for (std::size_t i = 0; i < kLanes; ++i) {
            dif[i] = (hL[i] - hR[i]) * kCoupling;
            sum[i] = (hL[i] + hR[i]) * kCoupling;
        }
        left[f] = dif[0] + dif[1] + sum[2] + sum[3];
        right[f] = sum[0] + sum[1] + dif[2] + dif[3];
    }
    postFilter(left, right, frames, false);
}

}  // namespace mixlo
