// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQDialtroPhaser.h"

#include <cmath>
#include <cstdio>

#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {
constexpr float kGuard = 1e-10f;
constexpr float kPi = 3.1415927f;

// A parabolic sine, refined: within 0.1 % of sin(x) on −π..π.
float fastSine(float x) {
    float y = 1.2732395f * x - 0.4052847f * x * std::fabs(x);
    return y + 0.225f * (y * std::fabs(y) - y);
}
}  // namespace

void TQDialtroPhaser::CoefficientSet::glide(float glideFactor) {
    for (int k = 0; k < kMaxStages; ++k) step[k] = (target[k] - current[k]) * glideFactor;
    for (int k = 0; k < kMaxStages; ++k)
        if (step[k] > -1e-10f && step[k] < 1e-10f) {
            step[k] = 0;
            current[k] = target[k];
        }
}

void TQDialtroPhaser::CoefficientSet::advance() {
    for (int k = 0; k < kMaxStages; ++k) current[k] += step[k];
}

TQDialtroPhaser::TQDialtroPhaser(int engineId, TQSystemInfo* context) : TQEffect(engineId, 5, context) {
    setName("Phaser");
    const char* names[4] = {"Phase", "Feedback", "Depth", "Width"};
    for (int i = 0; i < 4; ++i) setParameterName(i, names[i]);
    updateTempoBuffers(false);
    const float starts[5] = {0.2f, 0.7f, 0.7f, 0.7f, 0.7f};
    for (int i = 0; i < 5; ++i) {
        setDefault(i, starts[i]);
        setParameter(i, starts[i]);
    }
    widthOffset_ = 0;
    initState();
    join(context, this);
}

TQDialtroPhaser::~TQDialtroPhaser() { leave(context_, this); }

void TQDialtroPhaser::computeTargets(float phase) {
    float angleLeft = 2.0f * kPi * phase - kPi;
    float angleRight = angleLeft + widthOffset_ * kPi;
    if (angleRight >= kPi) angleRight -= 2.0f * kPi;
    auto coefficient = [this](float angle) {
        float w = minFrequency_ + (maxFrequency_ - minFrequency_) * (fastSine(angle) + 1.0f) * 0.5f;
        return (1.0f - w) / (1.0f + w);
    };
    float a = coefficient(angleLeft), b = coefficient(angleRight);
    for (int k = 0; k < kMaxStages; ++k) {
        left_.target[k] = a;
        right_.target[k] = b;
    }
}

void TQDialtroPhaser::setParameter(int index, float value) {
    TQEffect::setParameter(index, value);
    if (index == 0)
        computeTargets(value);
    else if (index == 2)
        depth_ = value;
    else if (index == 3)
        widthOffset_ = value * 0.5f;  // the targets follow at the next Phase
}

// A stage mode past the list would reach past the eight stages: refused.
void TQDialtroPhaser::setParameterMode(int index, std::uint32_t mode) {
    if (!acceptsMode(index, mode)) return;
    if (index == 0)
        stageCount_ = static_cast<int>(mode) + 3;
    else if (index == 1)
        polarity_ = mode;
}

std::uint32_t TQDialtroPhaser::getParameterMode(int index) const {
    if (index == 0) return static_cast<std::uint32_t>(stageCount_ - 3);
    if (index == 1) return polarity_;
    return 0;
}

void TQDialtroPhaser::updateTempoBuffers(bool) {
    minFrequency_ = 880.0f / context_->sampleRate;
    maxFrequency_ = 3200.0f / context_->sampleRate;
}

void TQDialtroPhaser::initState() {
    for (int k = 0; k < kMaxStages; ++k) stagesLeft_[k] = stagesRight_[k] = 0;
    lastLeft_ = lastRight_ = 0;
}

int TQDialtroPhaser::start() {
    initState();
    for (CoefficientSet* set : {&left_, &right_})
        for (int k = 0; k < kMaxStages; ++k) {
            set->current[k] = set->target[k];
            set->step[k] = 0;
        }
    // The first control period glides the feedback down to its 0.9 scale.
    feedback_.jump(parameterValue(1));
    return 1;
}

void TQDialtroPhaser::updateGlides() {
    left_.glide(context_->glideFactor);
    right_.glide(context_->glideFactor);
    feedback_.target = static_cast<double>(0.9f * parameterValue(1));
    feedback_.retarget(context_->glideFactor, -1e-8, 1e-8);
}

void TQDialtroPhaser::process(float* left, float* right, int frames) {
    const float sign = polarity_ != 0 ? -1.0f : 1.0f;
    for (int i = 0; i < frames; ++i) {
        auto g = static_cast<float>(sign * feedback_.advance());
        float xL = left[i], xR = right[i];
        float aL = xL + kGuard + g * lastLeft_;
        float aR = xR + kGuard + g * lastRight_;
        left_.advance();
        right_.advance();
        for (int s = 0; s < stageCount_; ++s) {
            float c = left_.current[s];
            float y = stagesLeft_[s] - aL * c;
            stagesLeft_[s] = aL + kGuard + c * y;
            aL = y;
            c = right_.current[s];
            y = stagesRight_[s] - aR * c;
            stagesRight_[s] = aR + kGuard + c * y;
            aR = y;
        }
        lastLeft_ = aL;
        lastRight_ = aR;
        left[i] = (xL + kGuard) * 0.75f + aL * depth_;
        right[i] = (xR + kGuard) * 0.75f + aR * depth_;
    }
}

std::string TQDialtroPhaser::getParameterText(int index, float value) const {
    if (index < 0 || index > 3) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
    return text;
}

}  // namespace mixlo
