// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQMetalAmpWhirlon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {

enum Limiter : std::uint32_t { kNormal = 0, kSoft = 1, kHard = 2, kEvil = 3 };
constexpr float kLowCutShare = 0.49737f;

float unit(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }
float filterAmplitude(float db) { return std::pow(10.0f, db / 40.0f); }
float limitWidth(float k) { return std::clamp(k, 0.01f, 100.0f); }

float prewarp(float corner, float rate, float pi) {
    const float w = pi * corner / rate;
    return w + 0.333333f * w * w * w + 0.133333f * w * w * w * w * w;
}

}  // namespace

void TQMetalAmpWhirlon::OnePole::set(float corner, float rate, float pi) {
    t = prewarp(corner, rate, pi);
    inverse = 1.0f / (t + 1.0f);
    tMinus1 = t - 1.0f;
}

void TQMetalAmpWhirlon::BandPass::set(float centre, float rate) {
    t = prewarp(centre, rate, 3.141593f);
    setWidth(k);
}

void TQMetalAmpWhirlon::BandPass::setWidth(float width) {
    k = width;
    a0 = t * t + 1.0f + t * k;
    a1 = 2.0f * (t * t - 1.0f);
    a2 = t * t + 1.0f - t * k;
}

void TQMetalAmpWhirlon::Glide::update(float factor) {
    step = (target - current) * factor;
    if (step > -1e-7f && step < 1e-7f) {
        step = 0;
        current = target;
    }
}

double TQMetalAmpWhirlon::Follower::follow(double s) {
    const double a = std::fabs(s);
    const double c = a > level ? attack : release;
    level = c * (level - a) + a;
    return level;
}

TQMetalAmpWhirlon::TQMetalAmpWhirlon(int engineId, TQSystemInfo* context) : TQEffect(engineId, 4, context) {
    const double coefficient = std::pow(0.01, 200.0 / static_cast<int>(context_->sampleRate));
    for (Follower& f : followers_) f.attack = f.release = coefficient;
    setName("TQMetalAmpWhirlon");
    // The fixed corners follow the engine's rate.
    const float fs = context_->sampleRate;
    lowCut_.set(std::min(fs, 253.89157f), fs, 3.141593f);
    mid_.set(std::min(fs, 750.0f), fs);
    presence_.set(std::min(fs, 3600.0f), fs);
    low_.set(std::min(fs, 240.0f), fs);
    lowPass_.set(std::min(fs, 4500.0f), fs, 3.14159f);
    const char* names[4] = {"Drive", "Low", "Mid", "High"};
    for (int i = 0; i < 4; ++i) {
        setParameterName(i, names[i]);
        setDefault(i, 0.0f);
        setParameter(i, 0.0f);
    }
}

void TQMetalAmpWhirlon::setParameter(int index, float value) {
    if (index < 0 || index > 3) return;
    TQEffect::setParameter(index, value);
    const float v = unit(value);
    switch (index) {
    case 0:
        drive_.target = std::pow(10.0f, (60.0f * v - 12.0f) / 20.0f);
        compensation_ = std::max(10.0f - 48.0f * v, -14.0f);
        break;
    case 1: {
        const float a = filterAmplitude(30.0f * v - 12.0f);
        lowGain_ = a * a;
        low_.setWidth(limitWidth(1.5f / a));
        lowTerm_ = 12.0f * v - 4.8f;
        break;
    }
    case 2: {
        const float a = filterAmplitude(36.0f * v - 18.0f);
        midGain_ = a * a;
        mid_.setWidth(limitWidth(1.0f / (std::sqrt(2.0f) * a)));
        break;
    }
    case 3: {
        const float a = filterAmplitude(24.0f * v);
        shelfGain_ = a * a;
        shelf_.set(std::min(1400.0f * a, context_->sampleRate), context_->sampleRate, 3.141593f);
        const float p = filterAmplitude(-4.0f * v);
        presenceGain_ = p * p;
        presence_.setWidth(limitWidth(1.0f / (std::sqrt(2.0f) * p)));
        break;
    }
    }
    if (index <= 1) output_.target = 1.4f * std::pow(10.0f, (compensation_ - lowTerm_) / 20.0f);
}

void TQMetalAmpWhirlon::setParameterMode(int index, std::uint32_t mode) {
    if (!acceptsMode(index, mode)) return;
    if (index == 0) {
        stereo_ = mode;
    } else if (index == 1) {
        limiter_ = mode;
        static constexpr double kSpeeds[4] = {0, 200, 10000, 1000};
        if (mode != kNormal) {
            const double c = std::pow(0.01, kSpeeds[mode] / static_cast<int>(context_->sampleRate));
            for (Follower& f : followers_) f.attack = f.release = c;
        }
    }
}

std::uint32_t TQMetalAmpWhirlon::getParameterMode(int index) const {
    return index == 0 ? stereo_ : index == 1 ? limiter_ : 0;
}

std::string TQMetalAmpWhirlon::getParameterText(int index, float value) const {
    if (index < 0 || index > 3) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
    return text;
}

void TQMetalAmpWhirlon::updateGlides() {
    drive_.update(context_->glideFactor);
    output_.update(context_->glideFactor);
}

int TQMetalAmpWhirlon::start() {
    for (Follower& f : followers_) f.level = 0;
    // Nothing of the last use rings into a new switch-on.
    channels_ = Channels{};
    return 1;
}

namespace {

using Lanes = TQMetalAmpWhirlon::Lanes;

Lanes lowPassStep(const TQMetalAmpWhirlon::OnePole& p, Lanes& v, Lanes& v1, Lanes u) {
    v1 = v;
    v = (u - p.tMinus1 * v) * p.inverse;
    return p.t * (v + v1);
}

Lanes highPassStep(const TQMetalAmpWhirlon::OnePole& p, Lanes& v, Lanes& v1, Lanes u) {
    v1 = v;
    v = (u - p.tMinus1 * v) * p.inverse;
    return v - v1;
}

Lanes bandStep(const TQMetalAmpWhirlon::BandPass& f, Lanes& u1, Lanes& u2, Lanes& b1, Lanes& b2, Lanes u) {
    const Lanes b = (f.t * (u - u2) - f.a1 * b1 - f.a2 * b2) / f.a0;
    u2 = u1, u1 = u;
    b2 = b1, b1 = b;
    return b;
}

}  // namespace

TQMetalAmpWhirlon::Lanes TQMetalAmpWhirlon::channels(Lanes x, float drive, float gain) {
    Channels& c = channels_;
    const Lanes u = drive * x;
    const Lanes y1 = u - kLowCutShare * lowPassStep(lowCut_, c.lowCut.v, c.lowCut.v1, u);
    const Lanes y2 = y1 + mid_.k * (midGain_ - 1.0f) * bandStep(mid_, c.mid.u1, c.mid.u2, c.mid.b1, c.mid.b2, y1);
    const Lanes y3 = y2 + (shelfGain_ - 1.0f) * highPassStep(shelf_, c.shelf.v, c.shelf.v1, y2);
    // The soft clipper's curve has no vector form; each channel takes its own.
    const Lanes knee = {std::pow(1.0f + std::pow(std::fabs(y3[0]), 2.5f), 0.4f),
                        std::pow(1.0f + std::pow(std::fabs(y3[1]), 2.5f), 0.4f), 1.0f, 1.0f};
    const Lanes y4 = y3 / knee;
    const Lanes y5 = y4 + presence_.k * (presenceGain_ - 1.0f) *
                              bandStep(presence_, c.presence.u1, c.presence.u2, c.presence.b1, c.presence.b2, y4);
    const Lanes y6 = y5 + low_.k * (lowGain_ - 1.0f) * bandStep(low_, c.low.u1, c.low.u2, c.low.b1, c.low.b2, y5);
    return lowPassStep(lowPass_, c.lowPass.v, c.lowPass.v1, gain * y6);
}

void TQMetalAmpWhirlon::process(float* left, float* right, int frames) {
    for (int i = 0; i < frames; ++i) {
        drive_.current += drive_.step;
        output_.current += output_.step;
        const float inLeft = left[i], inRight = right[i];
        const Lanes out = channels(Lanes{inLeft, inRight, 0.0f, 0.0f}, drive_.current, output_.current);
        float outLeft = out[0];
        float outRight = stereo_ == 0 ? out[0] : out[1];
        if (limiter_ != kNormal) {
            if (limiter_ == kEvil) outLeft *= 4.0f, outRight *= 4.0f;
            const double inLevelLeft = followers_[0].follow(inLeft);
            const double inLevelRight = followers_[1].follow(inRight);
            const double outLevelLeft = followers_[2].follow(outLeft);
            const double outLevelRight = followers_[3].follow(outRight);
            if (outLevelLeft > inLevelLeft) {
                const auto ratio = static_cast<float>(inLevelLeft / outLevelLeft);
                outLeft *= ratio;
                if (stereo_ == 0) outRight *= ratio;
            }
            if (stereo_ != 0 && outLevelRight > inLevelRight)
                outRight *= static_cast<float>(inLevelRight / outLevelRight);
        }
        left[i] = outLeft;
        right[i] = outRight;
    }
}

}  // namespace mixlo
