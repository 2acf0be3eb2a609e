// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQPatternDelay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "effects/TQSystemInfo.h"
#include "effects/TimeParameters.h"

namespace mixlo {
namespace {

constexpr int kPatterns = 17;  // the last one is only the partner of a fade from 15
constexpr float kGrainMiddle = 1024.0f;

struct Tap {
    float drift, spacing;
};
constexpr Tap kTapPatterns[kPatterns][TQPatternDelay::kTaps] = {
    {{0, 1}, {0, 1}, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0.1f, 1}, {0.2f, 1}},
    {{0, 0.66f}, {0.5f, 0.66f}, {0, 0.66f}, {0.5f, 0.66f}, {0, 0.66f}, {0.5f, 0.33f}, {0, 0.33f}, {0, 0.33f}},
    {{0, 1}, {1, 1}, {2, 0.5f}, {3, 0.5f}, {4, 0.25f}, {5, 0.25f}, {6, 0.25f}, {7, 0.25f}},
    {{0, 1}, {1, 1}, {2, 0.66f}, {3, 0.66f}, {4, 0.66f}, {5, 0.33f}, {6, 0.33f}, {7, 0.33f}},
    {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}},
    {{1, 1}, {0, 1}, {2, 1}, {4, 1}, {0, 1}, {1, 1}, {6, 1}, {0, 1}},
    {{1, 1}, {1, 1}, {1, 0.5f}, {1, 0.5f}, {1, 0.25f}, {1, 0.25f}, {1, 0.5f}, {1, 0.5f}},
    {{0, 0.25f}, {0.4f, 0.25f}, {0.6f, 0.25f}, {0, 0.25f}, {0.2f, 0.5f}, {0, 0.5f}, {-0.2f, 1}, {0, 1}},
    {{4, 0.25f}, {3, 0.25f}, {2, 0.25f}, {1, 0.25f}, {0, 0.5f}, {0, 0.5f}, {4, 1}, {2, 1}},
    {{4, 0.5f}, {4, 0.5f}, {2, 0.25f}, {1, 0.25f}, {0.5f, 0.25f}, {0, 0.25f}, {4, 1}, {2, 1}},
    {{1, 1}, {2, 0.25f}, {3, 0.25f}, {4, 0.25f}, {5, 0.25f}, {0, 0.5f}, {4, 1}, {2, 1}},
    {{-2, 1}, {-2, 0.1f}, {-2, 1}, {-2, 1}, {-2, 1}, {-2, 1}, {-2, 1}, {-2, 1}},
    {{-2, 1}, {-2, 0.1f}, {-3, 1}, {-4, 1}, {-5, 1}, {-6, 1}, {-7, 1}, {-8, 1}},
    {{-4, 0.25f}, {-3, 0.25f}, {-2, 0.25f}, {-1, 0.25f}, {0, 0.5f}, {0, 0.5f}, {-4, 1}, {-2, 1}},
    {{4, 0.25f}, {8, 0.25f}, {2, 0.25f}, {1, 0.25f}, {3, 0.5f}, {5, 0.5f}, {4, 1}, {2, 1}},
    {{0.1f, 1}, {-0.1f, 1}, {0.1f, 0.5f}, {-0.1f, 0.5f}, {0.1f, 0.5f}, {-0.1f, 0.5f}, {0.1f, 1}, {-0.1f, 1}},
    {{0, 1}, {0, 1}, {0, 0.5f}, {0, 0.5f}, {0, 0.25f}, {0, 0.25f}, {0, 0.25f}, {0, 0.25f}},
};

using F4 = float __attribute__((vector_size(16)));
using D2 = double __attribute__((vector_size(16)));
using F2 = float __attribute__((vector_size(8)));  // the left and right samples of a frame

// Sixteen head positions into 0 ≤ x < length by floor-modulo, two at a time
// without branches: the quotient is rounded with the 1.5 × 2⁵² trick and
// brought down to its floor; a last correction either side catches rounding.
void wrapIntoLine(double* positions, double length) {
    constexpr double kRound = 6755399441055744.0;
    const double inverse = 1.0 / length;
    for (std::size_t h = 0; h < 16; h += 2) {
        D2 x;
        std::memcpy(&x, positions + h, sizeof x);
        const D2 t = x * inverse;
        D2 q = (t + kRound) - kRound;
        q = q > t ? q - 1.0 : q;
        x -= q * length;
        x = x < 0.0 ? x + length : x;
        x = x >= length ? x - length : x;
        std::memcpy(positions + h, &x, sizeof x);
    }
}

float unit(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

}  // namespace

TQPatternDelay::TQPatternDelay(int engineId, TQSystemInfo* context) : TQEffect(engineId, 4, context) {
    setName("test");
    const char* names[4] = {"Delay Time", "Pattern", "Amount", "Decay"};
    const float defaults[4] = {0.3f, 0.27f, 1.0f, 0.8f};
    // Sixteen beats at the slowest tempo: a tempo change never allocates.
    line_.reserve(2 * context_->framesAtSlowestTempo(16.0));
    updateTempoBuffers(false);
    for (int i = 0; i < 4; ++i) {
        setParameterName(i, names[i]);
        setDefault(i, defaults[i]);
        setParameter(i, defaults[i]);
    }
    join(context_, this);
}

TQPatternDelay::~TQPatternDelay() { leave(context_, this); }

std::size_t TQPatternDelay::reservedBytes() const { return sizeof(float) * line_.capacity(); }

void TQPatternDelay::setParameterMode(int index, std::uint32_t mode) {
    if (!acceptsMode(index, mode)) return;
    switch (index) {
    case 0:
        delayMode_ = mode;
        break;
    case 1:
        fadeMode_ = mode != 0;
        break;
    case 2:
        directFirstTap_ = mode != 0;
        break;
    case 3:
        muteMode_ = mode;
        break;
    }
}

std::uint32_t TQPatternDelay::getParameterMode(int index) const {
    switch (index) {
    case 0:
        return delayMode_;
    case 1:
        return fadeMode_;
    case 2:
        return directFirstTap_;
    case 3:
        return muteMode_;
    default:
        return 0;
    }
}

std::string TQPatternDelay::getParameterText(int index, float value) const {
    char text[32];
    switch (index) {
    case 0:
        if (delayMode_ == 2) {
            const int frames = static_cast<int>((1.0f - unit(value)) * context_->samplesPerBeat + 64.0f);
            const int ms = static_cast<int>(static_cast<float>(frames) / context_->sampleRate * 1000.0f);
            if (ms >= 1000)
                std::snprintf(text, sizeof text, "%2.2f s", ms / 1000.0);
            else if (ms >= 100)
                std::snprintf(text, sizeof text, "%2.0f ms", static_cast<double>(ms));
            else
                std::snprintf(text, sizeof text, "%2.2f ms", static_cast<double>(ms));
            return text;
        }
        return timeParameterText(unit(value), delayMode_);
    case 1:
        if (fadeMode_)
            std::snprintf(text, sizeof text, "%2.2f  ", static_cast<double>(value * 15.0f + 1.5f));
        else
            std::snprintf(text, sizeof text, "%d  ", static_cast<int>(unit(value) * 15.0f + 0.5f) + 1);
        return text;
    case 2:
    case 3:
        std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
        return text;
    default:
        return {};
    }
}

void TQPatternDelay::updateTempoBuffers(bool) {
    bufferLength_ = std::min(static_cast<std::uint32_t>(context_->samplesPerBeat * 16.0f), line_.capacity() / 2 - 1);
    line_.grow(2 * (bufferLength_ + 1));
    if (write_ > bufferLength_) write_ = 0;
    rampSource_ = context_->controlPeriodsPerMs;
}

float TQPatternDelay::delayTarget() const {
    const float v = unit(parameterValue(0));
    if (delayMode_ == 2) return static_cast<float>(static_cast<int>((1.0f - v) * context_->samplesPerBeat + 64.0f));
    return static_cast<float>(timeParameterFrames(v, delayMode_, *context_));
}

int TQPatternDelay::start() {
    write_ = 0;
    line_.clear();
    for (std::size_t h = 0; h < kHeads; h += 2) {
        phases_[h] = kGrainMiddle;
        phases_[h + 1] = 0.0f;
    }
    rampValue_ = lastTarget_ = delayTarget();
    rampStepsLeft_ = 0;
    delay_ = rampValue_;
    delayStep_ = 0;
    fade_ = 0;
    return 1;
}

void TQPatternDelay::updateGlides() {
    const float target = delayTarget();
    if (target != lastTarget_) {
        lastTarget_ = target;
        rampStepsLeft_ = std::max(1, static_cast<int>(rampSource_ * 200.0f));
        rampStep_ = (target - rampValue_) / static_cast<float>(rampStepsLeft_);
    }
    if (rampStepsLeft_ > 0) {
        rampValue_ += rampStep_;
        if (--rampStepsLeft_ == 0) rampValue_ = lastTarget_;
    }
    delayStep_ = (rampValue_ - delay_) * static_cast<double>(context_->glideFactor);
    if (delayStep_ > -1e-8 && delayStep_ < 1e-8) {
        delayStep_ = 0;
        delay_ = rampValue_;
    }
}

void TQPatternDelay::process(float* left, float* right, int frames) {
    const float scaled = unit(parameterValue(1)) * 15.0f + 0.5f;
    const int p = std::clamp(static_cast<int>(scaled), 0, 15);
    const float f = fadeMode_ ? scaled - static_cast<float>(static_cast<int>(scaled)) : 0.0f;
    const float amount = parameterValue(2);
    const float s = (1.0f - unit(parameterValue(3))) * 0.66f;
    // What each head does over this block: its tap's gain and drift; and
    // each tap's spacing to the next.
    alignas(32) std::array<float, kHeads> gains, drifts;
    std::array<double, kTaps> spacings;
    float g = 1.0f - s;
    for (std::size_t k = 0; k < kTaps; ++k) {
        const bool muted = (muteMode_ == 1 && k % 2 == 1) || (muteMode_ == 2 && (k == 3 || k == 6));
        const float gain = k == 0 ? 1.0f : muted ? 0.0f : g * g;
        if (k > 0) g = std::max(0.0f, g - s);
        const Tap& now = kTapPatterns[p][k];
        const Tap& next = kTapPatterns[p + 1][k];
        // Within a grain's length, so one step wraps a phase by one grain at most.
        const float drift = std::fmod((now.drift + (next.drift - now.drift) * f) * amount, kGrainFrames);
        gains[2 * k] = gains[2 * k + 1] = gain;
        drifts[2 * k] = drifts[2 * k + 1] = drift;
        spacings[k] = now.spacing;
    }
    const auto length = static_cast<double>(bufferLength_);
    const auto lastFrame = static_cast<std::int32_t>(bufferLength_) - 1;
    float* line = line_.data();
    for (int i = 0; i < frames; ++i) {
        delay_ += delayStep_;
        float* written = line + 2 * static_cast<std::size_t>(write_);
        written[0] = left[i];
        written[1] = right[i];
        if (fade_ < 1.0f) {
            fade_ = std::min(1.0f, fade_ + context_->glideFactor);
            written[0] *= fade_;
            written[1] *= fade_;
        }
        // Where each tap's heads stand behind the writer before their phases.
        alignas(32) std::array<double, kHeads> bases;
        double base = static_cast<double>(write_) - kGrainMiddle - delay_;
        for (std::size_t k = 0; k < kTaps; ++k) {
            bases[2 * k] = bases[2 * k + 1] = base;
            base -= delay_ * spacings[k];
        }
        if (directFirstTap_) bases[0] += delay_;
        // Every head at once: where it stands on the line, its gain, and its
        // phase moved on by its drift.
        alignas(32) std::array<double, kHeads> positions;
        alignas(32) std::array<float, kHeads> headGains;
        for (std::size_t h = 0; h < kHeads; h += 2) {
            const D2 position = D2{bases[h], bases[h + 1]} + D2{phases_[h], phases_[h + 1]};
            std::memcpy(&positions[h], &position, sizeof position);
        }
        wrapIntoLine(positions.data(), length);
        for (std::size_t h = 0; h < kHeads; h += 4) {
            F4 phase, gain, drift;
            std::memcpy(&phase, &phases_[h], sizeof phase);
            std::memcpy(&gain, &gains[h], sizeof gain);
            std::memcpy(&drift, &drifts[h], sizeof drift);
            const F4 w = phase * (255.0f / kGrainFrames);
            const F4 top = w < 127.0f ? w : 127.0f;
            const F4 fall = 255.0f - w;
            gain *= (top < fall ? top : fall) * (1.0f / 128.0f);
            std::memcpy(&headGains[h], &gain, sizeof gain);
            phase += drift;
            phase = phase >= kGrainFrames ? phase - kGrainFrames : phase;
            phase = phase < 0.0f ? phase + kGrainFrames : phase;
            phase = phase >= kGrainFrames ? 0.0f : phase;  // a tiny negative phase rounds up to a whole grain
            std::memcpy(&phases_[h], &phase, sizeof phase);
        }
        F2 out{0.0f, 0.0f};
        for (std::size_t h = 0; h < kHeads; ++h) {
            if (headGains[h] == 0.0f) continue;
            // Inside the line whatever the position held (a NaN reads frame 0).
            const double position = positions[h] >= 0.0 && positions[h] < length ? positions[h] : 0.0;
            const auto at = static_cast<std::int32_t>(position);
            const float fraction = static_cast<float>(position - at);
            F2 x, y;
            std::memcpy(&x, line + 2 * static_cast<std::size_t>(at), sizeof x);
            std::memcpy(&y, line + (at < lastFrame ? 2 * static_cast<std::size_t>(at) + 2 : 0), sizeof y);
            out += (x + fraction * (y - x)) * headGains[h];
        }
        left[i] = out[0];
        right[i] = out[1];
        write_ = write_ >= bufferLength_ ? 0 : write_ + 1;
    }
}

}  // namespace mixlo
