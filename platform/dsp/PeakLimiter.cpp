// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

namespace {

float decibelsToAmplitude(float decibels) { return std::pow(10.0f, decibels / 20.0f); }

// One sample of the gain computer: the gain that brings `peak` to the
// threshold, followed by the envelope, never above what the sample needs.
inline float limitGain(float peak, float threshold, float attack, float release, float& envelope) {
    const float required = peak > threshold ? threshold / peak : 1.0f;
    const float coefficient = required < envelope ? attack : release;
    envelope = required + coefficient * (envelope - required);
    return std::min(envelope, required);
}

// Rounding of x * (threshold / x) may land one step above the threshold.
inline float applyGain(float x, float gain, float threshold, float makeUp) {
    float y = x * gain;
    if (std::fabs(y) > threshold) y = std::copysign(threshold, y);
    return y * makeUp;
}

}  // namespace

std::unique_ptr<PeakLimiter> PeakLimiter::create(float sampleRate) {
    if (!(sampleRate > 0.0f) || !std::isfinite(sampleRate)) return nullptr;
    return std::unique_ptr<PeakLimiter>(new PeakLimiter(sampleRate));
}

float PeakLimiter::coefficient(float seconds) const { return std::exp(-1.0f / (seconds * sampleRate_)); }

bool PeakLimiter::setThreshold(float decibels) {
    if (!(decibels >= -120.0f && decibels <= 0.0f)) return false;
    threshold_ = decibelsToAmplitude(decibels);
    return true;
}

bool PeakLimiter::setAttackTime(float seconds) {
    if (!(seconds >= 1e-12f && seconds <= 0.1f)) return false;
    attackCoefficient_ = coefficient(seconds);
    return true;
}

bool PeakLimiter::setReleaseTime(float seconds) {
    if (!(seconds >= 0.001f && seconds <= 4.0f)) return false;
    releaseCoefficient_ = coefficient(seconds);
    return true;
}

bool PeakLimiter::setGain(float decibels) {
    if (!(decibels >= -80.0f && decibels <= 80.0f)) return false;
    makeUp_ = decibelsToAmplitude(decibels);
    return true;
}

void PeakLimiter::reset() { envelope_[0] = envelope_[1] = 1.0f; }

bool PeakLimiter::process(float* left, float* right, std::uint32_t frames) {
    if (!left || !right) return false;
    const float threshold = threshold_, attack = attackCoefficient_, release = releaseCoefficient_, makeUp = makeUp_;
    if (linked_) {
        float envelope = std::min(envelope_[0], envelope_[1]);
        for (std::uint32_t i = 0; i < frames; ++i) {
            const float peak = std::max(std::fabs(left[i]), std::fabs(right[i]));
            const float gain = limitGain(peak, threshold, attack, release, envelope);
            left[i] = applyGain(left[i], gain, threshold, makeUp);
            right[i] = applyGain(right[i], gain, threshold, makeUp);
        }
        envelope_[0] = envelope_[1] = envelope;
        return true;
    }
    float* channels[2] = {left, right};
    for (int c = 0; c < 2; ++c) {
        float envelope = envelope_[c];
        float* samples = channels[c];
        for (std::uint32_t i = 0; i < frames; ++i) {
            const float gain = limitGain(std::fabs(samples[i]), threshold, attack, release, envelope);
            samples[i] = applyGain(samples[i], gain, threshold, makeUp);
        }
        envelope_[c] = envelope;
    }
    return true;
}

}  // namespace mixlo
