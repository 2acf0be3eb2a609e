// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQPatternDelay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/TQSystemInfo.h"
#include "effects/TimeParameters.h"

namespace mixlo {
namespace {

constexpr int kPatterns = 17;  // the last one is only the partner of a fade from 15
constexpr float kGrainFrames = 2048.0f;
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

float unit(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

// Into 0 ≤ x < period whatever x is.
double wrap(double x, double period) {
    x -= std::floor(x / period) * period;
    return x >= period || x < 0 ? 0.0 : x;
}

// A grain phase moved by one step of drift: the step is far shorter than a
// grain, so one subtraction or addition usually wraps it, with the same
// result as `wrap` (the grain length is a power of two, so both are exact).
double nextPhase(float phase, float drift) {
    const double x = phase + drift;
    if (x >= 0.0 && x < kGrainFrames) return x;
    if (x >= kGrainFrames && x < 2.0 * kGrainFrames) return x - kGrainFrames;
    if (x < 0.0 && x >= -kGrainFrames) {
        const double y = x + kGrainFrames;  // a tiny negative phase rounds up to a whole grain
        return y >= kGrainFrames ? 0.0 : y;
    }
    return wrap(x, kGrainFrames);
}

}  // namespace

TQPatternDelay::TQPatternDelay(int engineId, TQSystemInfo* context)
    : TQEffect(engineId, 4, context), window_(static_cast<std::int32_t>(kGrainFrames)) {
    setName("test");
    const char* names[4] = {"Delay Time", "Pattern", "Amount", "Decay"};
    const float defaults[4] = {0.3f, 0.27f, 1.0f, 0.8f};
    window_.setShape(0);
    // Sixteen beats at the slowest tempo: a tempo change never allocates.
    for (TQSampleBuffer& line : lines_) line.reserve(context_->framesAtSlowestTempo(16.0));
    updateTempoBuffers(false);
    for (int i = 0; i < 4; ++i) {
        setParameterName(i, names[i]);
        setDefault(i, defaults[i]);
        setParameter(i, defaults[i]);
    }
    join(context_, this);
}

TQPatternDelay::~TQPatternDelay() { leave(context_, this); }

std::size_t TQPatternDelay::reservedBytes() const {
    return sizeof(float) * (lines_[0].capacity() + lines_[1].capacity());
}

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
    bufferLength_ = std::min(static_cast<std::uint32_t>(context_->samplesPerBeat * 16.0f), lines_[0].capacity() - 1);
    for (TQSampleBuffer& line : lines_) line.grow(bufferLength_ + 1);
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
    for (TQSampleBuffer& line : lines_) line.clear();
    phaseA_.fill(kGrainMiddle);
    phaseB_.fill(0.0f);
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

inline void TQPatternDelay::readHead(double position, float gain, float& left, float& right) const {
    if (gain == 0.0f) return;
    const auto length = static_cast<double>(bufferLength_);
    // Heads lie within a few line lengths of the line: stepping by whole
    // lengths is the floor-modulo, without a division per read.
    if (position < 0.0 || position >= length) {
        if (position < -4.0 * length || position >= 4.0 * length) position = wrap(position, length);
        while (position < 0.0) position += length;
        while (position >= length) position -= length;
    }
    const auto i = static_cast<std::uint32_t>(position);
    const std::uint32_t next = i + 1 < bufferLength_ ? i + 1 : 0;
    const auto f = static_cast<float>(position - i);
    const float* l = lines_[0].data();
    const float* r = lines_[1].data();
    left += (l[i] + f * (l[next] - l[i])) * gain;
    right += (r[i] + f * (r[next] - r[i])) * gain;
}

void TQPatternDelay::process(float* left, float* right, int frames) {
    const float scaled = unit(parameterValue(1)) * 15.0f + 0.5f;
    const int p = std::clamp(static_cast<int>(scaled), 0, 15);
    const float f = fadeMode_ ? scaled - static_cast<float>(static_cast<int>(scaled)) : 0.0f;
    const float amount = parameterValue(2);
    const float s = (1.0f - unit(parameterValue(3))) * 0.66f;
    std::array<float, kTaps> gains;
    gains[0] = 1.0f;
    float g = 1.0f - s;
    for (int k = 1; k < kTaps; ++k) {
        const bool muted = (muteMode_ == 1 && k % 2 == 1) || (muteMode_ == 2 && (k == 3 || k == 6));
        gains[static_cast<std::size_t>(k)] = muted ? 0.0f : g * g;
        g = std::max(0.0f, g - s);
    }
    const float* table = window_.table();
    const double windowScale = window_.inverseLength() * 255.0;
    auto headGain = [&](float phase) {
        const double w = (phase - window_.start()) * windowScale;
        const auto j = std::min<std::size_t>(static_cast<std::size_t>(w), 255);
        return table[j] + (table[j + 1] - table[j]) * static_cast<float>(w - static_cast<double>(j));
    };
    // What each tap does over this block: its drift, its spacing to the next.
    std::array<float, kTaps> drifts, spacings;
    for (std::size_t k = 0; k < kTaps; ++k) {
        const Tap& now = kTapPatterns[p][k];
        const Tap& next = kTapPatterns[p + 1][k];
        drifts[k] = (now.drift + (next.drift - now.drift) * f) * amount;
        spacings[k] = now.spacing;
    }
    float* lineLeft = lines_[0].data();
    float* lineRight = lines_[1].data();
    for (int i = 0; i < frames; ++i) {
        delay_ += delayStep_;
        lineLeft[write_] = left[i];
        lineRight[write_] = right[i];
        if (fade_ < 1.0f) {
            fade_ = std::min(1.0f, fade_ + context_->glideFactor);
            lineLeft[write_] *= fade_;
            lineRight[write_] *= fade_;
        }
        double base = static_cast<double>(write_) - kGrainMiddle - delay_;
        const double firstTapShift = directFirstTap_ ? delay_ : 0.0;
        float outLeft = 0, outRight = 0;
        for (std::size_t k = 0; k < kTaps; ++k) {
            if (gains[k] != 0.0f) {
                const double a = base + phaseA_[k] + (k == 0 ? firstTapShift : 0.0);
                const double b = base + phaseB_[k];
                readHead(a, headGain(phaseA_[k]) * gains[k], outLeft, outRight);
                readHead(b, headGain(phaseB_[k]) * gains[k], outLeft, outRight);
            }
            phaseA_[k] = static_cast<float>(nextPhase(phaseA_[k], drifts[k]));
            phaseB_[k] = static_cast<float>(nextPhase(phaseB_[k], drifts[k]));
            base -= delay_ * spacings[k];
        }
        left[i] = outLeft;
        right[i] = outRight;
        write_ = write_ >= bufferLength_ ? 0 : write_ + 1;
    }
}

}  // namespace mixlo
