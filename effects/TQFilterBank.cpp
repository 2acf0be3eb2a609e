// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQFilterBank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {
enum { kTonal, kSync, kFree };

// Four lanes of floats.
using F4 = float __attribute__((vector_size(16)));

F4 load(const float* p) {
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
enum { kOff, kAkea, kDuka, kTria, kMura, kDesa, kSura, kKora, kJona, kRiga };

constexpr float kProfile[9][4] = {
    {0.01f, 0.1f, 0.2f, 0.3f},  {0.01f, 0.2f, 0.3f, 0.6f},  {0.1f, 0.15f, 0.35f, 0.6f},
    {0.15f, 0.25f, 0.4f, 0.6f}, {0.6f, 0.01f, 0.6f, 0.05f}, {0.55f, 0.35f, 0.2f, 0.11f},
    {0.5f, 0.3f, 0.2f, 0.01f},  {0.4f, 0.2f, 0.1f, 0.01f},  {0.1f, 0.5f, 0.1f, 0.01f},
};

// The step to the next tap after band i, for a spacing pattern.
double patternStep(std::uint32_t pattern, int i, double& s) {
    switch (pattern) {
    case kAkea:
        return i <= 8 ? s : s / 2;
    case kDuka:
        return i % 2 == 0 ? s : s / 2;
    case kTria:
        return i % 3 == 0 ? s : s / 2;
    case kMura:
        return i % 3 == 0 ? s : s / 3;
    case kDesa:
        return i <= 8 ? s : s / 3;
    case kSura:
        return i <= 8 ? s : i <= 16 ? s / 2 : s / 4;
    case kKora: {
        const double step = s;
        s *= 0.9;
        return step;
    }
    case kJona:
        return i <= 16 ? s : s / 2;
    case kRiga:
        return i % 4 == 0 ? s : s / 4;
    default:
        return s;
    }
}
}  // namespace

TQFilterBank::TQFilterBank(int engineId, TQSystemInfo* context) : TQEffect(engineId, 4, context) {
    setName("FilterBank");
    const char* names[4] = {"Delay Time", "Frequency", "Resonance", "Band"};
    for (int i = 0; i < 4; ++i) setParameterName(i, names[i]);
    const std::uint32_t slowest = context->framesAtSlowestTempo(8.0);
    lineLeft_.reserve(slowest);
    lineRight_.reserve(slowest);
    updateTempoBuffers(false);
    for (int i = 0; i < 4; ++i) {
        setDefault(i, 0.5f);
        setParameter(i, 0.5f);
    }
    for (int i = 0; i < kBands; ++i) bankLeft_.f[i] = bankRight_.f[i] = 0.5f;
    computeFrequencyTargets();
    join(context, this);
}

TQFilterBank::~TQFilterBank() { leave(context_, this); }

void TQFilterBank::updateTempoBuffers(bool) {
    wrap_ = std::min(8.0f * context_->samplesPerBeat, static_cast<float>(lineLeft_.capacity() - 1));
    const auto frames = static_cast<std::uint32_t>(wrap_ + 1.0f);
    lineLeft_.grow(frames);
    lineRight_.grow(frames);
    if (static_cast<float>(write_) >= wrap_) write_ = 0;
}

void TQFilterBank::computeFrequencyTargets() {
    const float f = storedFrequency_ < 0 ? 0.5f : storedFrequency_;
    const int k = std::clamp(static_cast<int>(7.5f * f), 0, 7);
    const float h = 7.5f * f - static_cast<float>(k);
    float x = 0;
    for (int i = 0; i < kBands; ++i) {
        if (i >= bandCount_) {
            frequencyTarget_[i] = 0;
            continue;
        }
        if (pattern_ == kRiga) {
            frequencyTarget_[i] = 0.5f * 0.8f * f;
        } else {
            const int j = std::min(static_cast<int>(x), 2);
            const float g = x - static_cast<float>(j);
            frequencyTarget_[i] = 0.5f * ((1 - h) * (1 - g) * kProfile[k][j] + (1 - h) * g * kProfile[k][j + 1] +
                                          h * (1 - g) * kProfile[k + 1][j] + h * g * kProfile[k + 1][j + 1]);
        }
        x += 2.99f / static_cast<float>(bandCount_);
    }
}

void TQFilterBank::rebuildGains() {
    const int skip = static_cast<int>(bandSkip_) + 1;
    for (int i = 0; i < kBands; ++i) gainTarget_[i] = i < bandCount_ && i % skip == 0 ? 1.0f : 0.0f;
    appliedCount_ = bandCount_;
    appliedSkip_ = bandSkip_;
    computeFrequencyTargets();
}

void TQFilterBank::setParameter(int index, float value) {
    TQEffect::setParameter(index, value);
    switch (index) {
    case 0:
        glideTarget_ = value;
        break;
    case 1:
        if (value != storedFrequency_) {
            storedFrequency_ = value;
            computeFrequencyTargets();
        }
        break;
    case 2:
        resonance_.target = 0.99 * value * value;
        break;
    case 3:
        bandCount_ = std::clamp(static_cast<int>(30.0f * value + 2.0f), 2, kBands);
        if (bandCount_ != appliedCount_ || bandSkip_ != appliedSkip_) rebuildGains();
        break;
    default:
        break;
    }
}

void TQFilterBank::setParameterMode(int index, std::uint32_t mode) {
    if (!acceptsMode(index, mode)) return;
    switch (index) {
    case 0:
        delayMode_ = mode;
        break;
    case 1:
        pattern_ = mode;
        break;
    case 2:
        stereoMode_ = mode;
        break;
    case 3:
        bandSkip_ = mode;
        setParameter(3, parameterValue(3));
        break;
    default:
        break;
    }
}

std::uint32_t TQFilterBank::getParameterMode(int index) const {
    switch (index) {
    case 0:
        return delayMode_;
    case 1:
        return pattern_;
    case 2:
        return stereoMode_;
    case 3:
        return bandSkip_;
    default:
        return 0;
    }
}

double TQFilterBank::frequencyOf(double value) const {
    return context_->noteTable(static_cast<float>(60.0 * value + 60.0 - 36.0));
}

std::string TQFilterBank::getParameterText(int index, float value) const {
    char text[32];
    if (index == 0) {
        if (delayMode_ == kTonal) {
            std::snprintf(text, sizeof text, "%3.2f hz", frequencyOf(value));
        } else if (delayMode_ == kSync) {
            std::snprintf(text, sizeof text, "%d", static_cast<int>(value * 7.5f + 1.0f));
        } else if (delayMode_ == kFree) {
            const double frames = std::trunc(value * context_->samplesPerBeat * 0.25f);
            std::snprintf(text, sizeof text, "%3.2f ms", frames / context_->sampleRate * 1000.0);
        } else {
            return ".";
        }
        return text;
    }
    if (index < 1 || index > 3) return {};
    std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
    return text;
}

double TQFilterBank::spacing(double d) const {
    double s = 0;
    if (delayMode_ == kTonal)
        s = context_->sampleRate / frequencyOf(d);
    else if (delayMode_ == kSync)
        s = std::trunc(7.5 * d + 1.0) * context_->samplesPerBeat * 0.125;
    else if (delayMode_ == kFree)
        s = d * context_->samplesPerBeat * 0.25;
    return s < 10.0 ? 0.0 : s;
}

float TQFilterBank::outputFactor() const {
    float g = 1.0f;
    const auto r = static_cast<float>(resonance_.current);
    if (r > 0.75f) g = 1.0f + (0.75f - r) * 3.75f;
    if (parameterValue(3) > 0.5f) g *= 1.5f - parameterValue(3);
    return g;
}

int TQFilterBank::start() {
    computeFrequencyTargets();
    write_ = 0;
    bankLeft_.clearStates();
    bankRight_.clearStates();
    std::fill(lineLeft_.data(), lineLeft_.data() + lineLeft_.capacity(), 0.0f);
    std::fill(lineRight_.data(), lineRight_.data() + lineRight_.capacity(), 0.0f);
    resonance_.jump(resonance_.target);
    for (int i = 0; i < kBands; ++i) {
        frequency_[i] = bankLeft_.f[i] = bankRight_.f[i] = frequencyTarget_[i];
        gain_[i] = gainTarget_[i];
        frequencyStep_[i] = gainStep_[i] = 0;
        bankLeft_.q[i] = bankRight_.q[i] = static_cast<float>(1.0 - resonance_.current);
    }
    return 1;
}

void TQFilterBank::updateGlides() {
    if (glideTarget_ >= 0 && glideTarget_ != glideLast_) {
        glideLast_ = glideTarget_;
        glideTicks_ = std::max(1u, static_cast<std::uint32_t>(context_->controlPeriodsPerMs * 100.0f));
        glideStep_ = (glideCurrent_ - glideTarget_) / static_cast<float>(glideTicks_);
    }
    if (glideCurrent_ != glideLast_) {
        glideCurrent_ -= glideStep_;
        if (glideTicks_ > 0 && --glideTicks_ == 0) glideCurrent_ = glideLast_;
    }
    double s = spacing(glideCurrent_);
    const double wrap = wrap_;
    double position = 0;
    const auto rate = static_cast<double>(context_->glideFactor);
    for (int i = 0; i < kBands; ++i) {
        if (position >= wrap)
            position -= wrap;
        else if (position < 0)
            position += wrap;
        delays_[i].target = position;
        position += patternStep(pattern_, i, s);
        delays_[i].retarget(rate, -1e-8, 1e-8);
    }
    const auto g = context_->glideFactor;
    for (int i = 0; i < kBands; ++i) {
        frequencyStep_[i] = (frequencyTarget_[i] - frequency_[i]) * g;
        if (frequencyStep_[i] > -1e-10f && frequencyStep_[i] < 1e-10f)
            frequencyStep_[i] = 0, frequency_[i] = frequencyTarget_[i];
        gainStep_[i] = (gainTarget_[i] - gain_[i]) * g;
        if (gainStep_[i] > -1e-10f && gainStep_[i] < 1e-10f) gainStep_[i] = 0, gain_[i] = gainTarget_[i];
    }
    resonance_.retarget(rate, -1e-8, 1e-8);
}

void TQFilterBank::process(float* left, float* right, int frames) {
    const double wrap = wrap_;
    const auto lastIndex = static_cast<std::uint32_t>(wrap - 1.0);
    float* lineL = lineLeft_.data();
    float* lineR = lineRight_.data();
    alignas(32) float tapsL[kBands];
    alignas(32) float tapsR[kBands];
    // What stays the same over the call is worked out once: the stereo
    // weights, whether the frequencies and gains glide at all, the output
    // factor unless the resonance glides, and the bands that sound. A band
    // that is silent (no gain, none to come) and closed (frequency 0, none
    // to come) needs no tap: with a frequency of 0 its filter's band state
    // does not depend on its input.
    const float w = stereoMode_ == 1 ? 0.5f : 0.0f;
    alignas(16) float weightL[kBands];
    alignas(16) float weightR[kBands];
    int sounding[kBands];
    int soundingCount = 0;
    bool frequenciesGlide = false, gainsGlide = false;
    for (int i = 0; i < kBands; ++i) {
        const bool odd = i % 2 == 1;
        weightL[i] = stereoMode_ != 0 && odd ? w : 1.0f;
        weightR[i] = stereoMode_ != 0 && !odd ? w : 1.0f;
        frequenciesGlide = frequenciesGlide || frequencyStep_[i] != 0.0f;
        gainsGlide = gainsGlide || gainStep_[i] != 0.0f;
        const bool silent = gain_[i] == 0.0f && gainStep_[i] == 0.0f && frequency_[i] == 0.0f &&
                            frequencyStep_[i] == 0.0f;
        if (silent)
            tapsL[i] = tapsR[i] = 0.0f;
        else
            sounding[soundingCount++] = i;
    }
    if (!frequenciesGlide)
        for (int i = 0; i < kBands; ++i) bankLeft_.f[i] = bankRight_.f[i] = frequency_[i];
    float g = outputFactor();
    for (int n = 0; n < frames; ++n) {
        lineL[write_] = left[n];
        lineR[write_] = right[n];
        // Every delay glides on, sounding or not.
        alignas(16) double delay[kBands];
        for (int i = 0; i < kBands; ++i) delay[i] = delays_[i].advance();
        for (int s = 0; s < soundingCount; ++s) {
            const int i = sounding[s];
            double read = static_cast<double>(write_) - delay[i];
            while (read < 0) read += wrap;
            // read is never negative here: its whole part is its truncation.
            const auto whole = static_cast<std::uint32_t>(read);
            std::uint32_t k = whole, next = whole + 1;
            if (read >= wrap - 1.0) {
                k = lastIndex;
                next = 0;
            }
            const auto f = static_cast<float>(read - static_cast<double>(whole));
            tapsL[i] = lineL[k] + f * (lineL[next] - lineL[k]);
            tapsR[i] = lineR[k] + f * (lineR[next] - lineR[k]);
        }
        if (frequenciesGlide) {
            for (int i = 0; i < kBands; ++i) {
                frequency_[i] += frequencyStep_[i];
                bankLeft_.f[i] = bankRight_.f[i] = frequency_[i];
            }
        }
        const double step = resonance_.step;
        resonance_.advance();
        if (step != 0) {
            const auto q = static_cast<float>(1.0 - resonance_.current);
            for (int i = 0; i < kBands; ++i) bankLeft_.q[i] = bankRight_.q[i] = q;
            g = outputFactor();
        }
        bankLeft_.filter(tapsL);
        bankRight_.filter(tapsR);
        if (gainsGlide)
            for (int i = 0; i < kBands; ++i) gain_[i] += gainStep_[i];
        F4 sumL{}, sumR{};
        const F4 g4 = F4{g, g, g, g};
        for (int i = 0; i < kBands; i += 4) {
            const F4 gain = load(gain_ + i) * g4;
            sumL += gain * load(tapsL + i) * load(weightL + i);
            sumR += gain * load(tapsR + i) * load(weightR + i);
        }
        left[n] = (sumL[0] + sumL[1]) + (sumL[2] + sumL[3]);
        right[n] = (sumR[0] + sumR[1]) + (sumR[2] + sumR[3]);
        if (static_cast<double>(++write_) >= wrap) write_ = 0;
    }
}

}  // namespace mixlo
