// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQMultiModeFilterWhirlon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {
constexpr float kFlushLevel = 5.9604645e-8f;  // 2^-24
constexpr float kBandPassGain = 2.4f;
}  // namespace

void TQMultiModeFilterWhirlon::Stage::set(int kind, float cutoff, float q, bool jump, const TQSystemInfo& context) {
    if (cutoff == lastCutoff && q == lastQ && kind == lastKind) {
        ib0 = ib1 = ib2 = ia1 = ia2 = 0;
        return;
    }
    lastCutoff = cutoff, lastQ = q, lastKind = kind;
    float w = 2.0f * 3.1415927f * cutoff / context.sampleRate;
    float s = std::sin(w), c = std::cos(w);
    float alpha = s / (2.0f * q);
    float n = 1.0f / (1.0f + alpha);
    ta1 = -2.0f * c * n;
    ta2 = (1.0f - alpha) * n;
    switch (kind) {
    case 0:
        tb0 = (1.0f - c) * n / 2.0f, tb1 = (1.0f - c) * n, tb2 = tb0;
        break;
    case 1:
        tb0 = (1.0f + c) * n / 2.0f, tb1 = -(1.0f + c) * n, tb2 = tb0;
        break;
    case 2:
        tb0 = n, tb1 = -2.0f * c * n, tb2 = n;
        break;
    default:
        tb0 = alpha * n, tb1 = 0, tb2 = -alpha * n;
        break;
    }
    if (jump) {
        b0 = tb0, b1 = tb1, b2 = tb2, a1 = ta1, a2 = ta2;
        x1 = x2 = y1 = y2 = 0;
    }
    float g = context.glideFactor;
    ib0 = (tb0 - b0) * g, ib1 = (tb1 - b1) * g, ib2 = (tb2 - b2) * g;
    ia1 = (ta1 - a1) * g, ia2 = (ta2 - a2) * g;
}

void TQMultiModeFilterWhirlon::Stage::run(float* samples, int frames) {
    for (int i = 0; i < frames; ++i) {
        b0 += ib0, b1 += ib1, b2 += ib2, a1 += ia1, a2 += ia2;
        float x = samples[i];
        float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        if (std::fabs(y) < kFlushLevel) y = 0.0f;
        samples[i] = y;
        x2 = x1, y2 = y1, x1 = x, y1 = y;
    }
}

TQMultiModeFilterWhirlon::TQMultiModeFilterWhirlon(int engineId, TQSystemInfo* context)
    : TQEffect(engineId, 4, context), leftFilter_(context), rightFilter_(context) {
    setName("Multi_Mode_Filter");
    updateTempoBuffers(false);
    const char* names[4] = {"Cutoff L", "Reso L", "Cutoff R", "Reso R"};
    const float defaults[4] = {0.0f, 0.5f, 0.0f, 0.5f};
    for (int i = 0; i < 4; ++i) {
        setParameterName(i, names[i]);
        setDefault(i, defaults[i]);
        setParameter(i, defaults[i]);
    }
    for (int mode = 0; mode <= 3; ++mode) {
        leftFilter_.setFilter(mode, parameterValue(0), parameterValue(1));
        rightFilter_.setFilter(mode, parameterValue(2), parameterValue(3));
    }
}

float TQMultiModeFilterWhirlon::cutoffHz(float v) { return 30.0f + 18000.0f * v * v * v; }
float TQMultiModeFilterWhirlon::qOf(float v) { return 0.1f + 2.5f * v; }

void TQMultiModeFilterWhirlon::setParameter(int index, float value) {
    if (index < 0 || index > 3) return;
    TQEffect::setParameter(index, value);
    switch (index) {
    case 0:
        leftCutoff_ = cutoffHz(value);
        rightCutoff_ = link_ ? leftCutoff_ : cutoffHz(parameterValue(2));
        break;
    case 1:
        leftQ_ = qOf(value);
        rightQ_ = link_ ? leftQ_ : qOf(parameterValue(3));
        break;
    case 2:
        rightCutoff_ = link_ ? leftCutoff_ : cutoffHz(value);
        break;
    case 3:
        rightQ_ = link_ ? leftQ_ : qOf(value);
        break;
    }
}

void TQMultiModeFilterWhirlon::setParameterMode(int index, std::uint32_t mode) {
    if (!acceptsMode(index, mode)) return;
    if (index == 0) {
        type_ = mode;
        kind_ = type_ >= 8 ? static_cast<int>(type_) - 8 : type_ >= 4 ? static_cast<int>(type_) - 4 : 0;
        bandPassGain_ = type_ == 1 || type_ == 7 || type_ == 11;
    } else if (index == 2) {
        link_ = mode;
        setParameter(2, parameterValue(2));
        setParameter(3, parameterValue(3));
    }
}

std::uint32_t TQMultiModeFilterWhirlon::getParameterMode(int index) const {
    if (index == 0) return type_;
    if (index == 2) return link_;
    return 0;
}

std::string TQMultiModeFilterWhirlon::getParameterText(int index, float value) const {
    if (index < 0 || index > 3) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
    return text;
}

void TQMultiModeFilterWhirlon::updateTempoBuffers(bool) { glideRate_ = context_->controlPeriodsPerMs; }

void TQMultiModeFilterWhirlon::stepGlide(Glide& glide, float target) {
    if (target != glide.lastTarget) {
        glide.lastTarget = target;
        glide.stepsLeft = std::max(1u, static_cast<std::uint32_t>(glideRate_ * 15.0f));
        glide.step = (glide.current - target) / static_cast<float>(glide.stepsLeft);
    }
    if (glide.current != glide.lastTarget) {
        glide.current -= glide.step;
        if (glide.stepsLeft > 0 && --glide.stepsLeft == 0) {
            glide.current = glide.lastTarget;
            glide.step = 0;
        }
    }
}

void TQMultiModeFilterWhirlon::updateGlides() {
    if (type_ >= 4) {
        stages_[0].set(kind_, leftCutoff_, leftQ_, false, *context_);
        stages_[1].set(kind_, rightCutoff_, rightQ_, false, *context_);
        if (type_ >= 7) {
            stages_[2].set(kind_, leftCutoff_, leftQ_, false, *context_);
            stages_[3].set(kind_, rightCutoff_, rightQ_, false, *context_);
        }
        return;
    }
    int mode = static_cast<int>(type_);
    int ramp = context_->controlPeriodFrames;
    stepGlide(glides_[0], parameterValue(0));
    leftFilter_.setFilterSmoothly(mode, glides_[0].current, parameterValue(1), ramp);
    stepGlide(glides_[1], parameterValue(2));
    rightFilter_.setFilterSmoothly(mode, glides_[1].current, parameterValue(3), ramp);
}

int TQMultiModeFilterWhirlon::start() {
    for (int ch = 0; ch < 2; ++ch) {
        Glide& g = glides_[ch];
        g.current = g.lastTarget = parameterValue(ch * 2);
        g.step = 0;
        g.stepsLeft = 0;
    }
    int mode = static_cast<int>(std::min<std::uint32_t>(type_, 3));
    leftFilter_.setFilter(mode, parameterValue(0), parameterValue(1));
    rightFilter_.setFilter(mode, parameterValue(2), parameterValue(3));
    int kind = type_ >= 4 ? kind_ : 0;
    stages_[0].set(kind, leftCutoff_, leftQ_, true, *context_);
    stages_[1].set(kind, rightCutoff_, rightQ_, true, *context_);
    stages_[2].set(kind, leftCutoff_, leftQ_, true, *context_);
    stages_[3].set(kind, rightCutoff_, rightQ_, true, *context_);
    return 1;
}

void TQMultiModeFilterWhirlon::process(float* left, float* right, int frames) {
    if (type_ < 4) {
        if (link_) {
            leftFilter_.processStereo(left, right, frames);
        } else {
            leftFilter_.processMono(left, frames);
            rightFilter_.processMono(right, frames);
        }
    } else {
        stages_[0].run(left, frames);
        stages_[1].run(right, frames);
        if (type_ >= 7) {
            stages_[2].run(left, frames);
            stages_[3].run(right, frames);
        }
    }
    if (bandPassGain_) {
        for (int i = 0; i < frames; ++i) left[i] *= kBandPassGain, right[i] *= kBandPassGain;
    }
}

}  // namespace mixlo
