// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQAmper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {

enum Curve : std::uint32_t { kNormal = 0, kHi = 1, kLow = 2, kClip = 3 };
enum HoldLaw : std::uint32_t { kHoldNormal = 0, kDynamic = 1, kAbsurd = 2 };
constexpr float kHoldFrames = 200.0f;

float sign(float x) { return x > 0.0f ? 1.0f : -1.0f; }
float truncatedStep(float x, float q) { return q * std::trunc(x / q); }

}  // namespace

void TQAmper::Glide::update(double factor) {
    step = (target - current) * factor;
    if (step > -1e-8 && step < 1e-8) {
        step = 0;
        current = target;
    }
}

TQAmper::TQAmper(int engineId, TQSystemInfo* context) : TQEffect(engineId, 4, context) {
    setName("Amper");
    const char* names[4] = {"Volume", "Pan", "Crush", "Samplerate"};
    const float defaults[4] = {0.5f, 0.5f, 0.0f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        setParameterName(i, names[i]);
        setDefault(i, defaults[i]);
        setParameter(i, defaults[i]);
    }
}

void TQAmper::setParameter(int index, float value) {
    if (index < 0 || index > 3) return;
    TQEffect::setParameter(index, value);
    const double v = std::isnan(value) ? 0.0 : std::clamp(static_cast<double>(value), 0.0, 1.0);
    switch (index) {
    case 0:
        gain_.target = 2.0 * v;
        break;
    case 1:
        pan_.target = v;
        break;
    case 2:
        step_.target = 0.4 * v * v * v;
        break;
    }
}

void TQAmper::setParameterMode(int index, std::uint32_t mode) {
    if (!acceptsMode(index, mode)) return;
    if (index == 2) curve_ = mode;
    if (index == 3) holdLaw_ = mode;
}

std::uint32_t TQAmper::getParameterMode(int index) const { return index == 2 ? curve_ : index == 3 ? holdLaw_ : 0; }

std::string TQAmper::getParameterText(int index, float value) const {
    if (index < 0 || index > 3) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * (index == 0 ? 200.0f : 100.0f)));
    return text;
}

void TQAmper::updateGlides() {
    const double factor = context_->glideFactor;
    gain_.update(factor);
    pan_.update(factor);
    step_.update(factor);
}

int TQAmper::start() {
    for (Glide* g : {&gain_, &pan_, &step_}) {
        g->current = g->target;
        g->step = 0;
    }
    heldLeft_ = heldRight_ = 0;
    holdLeft_ = 0;
    return 1;
}

float TQAmper::quantise(float x, float q) const {
    switch (curve_) {
    case kHi: {
        const float r = truncatedStep(std::sqrt(std::fabs(x)), q);
        return sign(x) * r * r;
    }
    case kLow:
        return sign(x) * std::sqrt(std::fabs(truncatedStep(x * x, q)));
    case kClip: {
        const float k = 20.0f * q + 1.0f;
        return std::clamp(truncatedStep(k * x, q), -1.0f, 1.0f) / k;
    }
    default:
        return truncatedStep(x, q);
    }
}

void TQAmper::process(float* left, float* right, int frames) {
    const float hold = std::isnan(parameterValue(3)) ? 0.0f : std::clamp(parameterValue(3), 0.0f, 1.0f);
    for (int i = 0; i < frames; ++i) {
        float l = left[i], r = right[i];
        step_.current += step_.step;
        const auto q = static_cast<float>(step_.current);
        if (q > 0.0f) {
            l = quantise(l, q);
            r = quantise(r, q);
        }
        if (holdLeft_-- <= 1) {
            const float w = holdLaw_ == kDynamic ? std::min(std::fabs(l), 1.0f) : hold;
            holdLeft_ = static_cast<int>(hold * kHoldFrames * w);
            heldLeft_ = l;
            heldRight_ = r;
        }
        if (holdLaw_ == kAbsurd) heldLeft_ *= 0.95f, heldRight_ *= 0.95f;
        pan_.current += pan_.step;
        gain_.current += gain_.step;
        const double p = pan_.current, g = gain_.current;
        left[i] = static_cast<float>(heldLeft_ * g * (p > 0.5 ? 2.0 - 2.0 * p : 1.0));
        right[i] = static_cast<float>(heldRight_ * g * (p >= 0.5 ? 1.0 : 2.0 * p));
    }
}

}  // namespace mixlo
