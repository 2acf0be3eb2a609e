// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQRinger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/TQSystemInfo.h"

namespace mixlo {

TQRinger::TQRinger(int engineId, TQSystemInfo* context)
    : TQEffect(engineId, 4, context),
      // The saw twice, so that the last morph step has a table to blend toward.
      tables_{&sineWavetable(), &triangleWavetable(), &limitedSquareWavetable(), &limitedSawtoothWavetable(),
              &limitedSawtoothWavetable()} {
    setName("Ringmodulator");
    const char* names[4] = {"Pitch", "VCA", "Amt", "Waveform"};
    for (int i = 0; i < 4; ++i) {
        setParameterName(i, names[i]);
        setDefault(i, 0.0f);
        setParameter(i, 0.0f);
    }
    for (TQStateVariableFilter& filter : filters_) {
        filter.q = 0.5;
        filter.output = TQFilterOutput::Low;
    }
    limiterCoefficient_ = std::pow(0.01, 199.99998 / std::trunc(context->sampleRate));
    join(context, this);
}

TQRinger::~TQRinger() { leave(context_, this); }

void TQRinger::setParameter(int index, float value) {
    TQEffect::setParameter(index, value);
    switch (index) {
    case 0:
        frequency_.target = low_ ? 3.0 + 300.0 * value : context_->noteTable(84.0f * value + 12.0f);
        break;
    case 1:
        vca_.target = value;
        break;
    case 2:
        harmonics_.target = value;
        break;
    case 3: {
        const double v2 = static_cast<double>(value) * value;
        filter_.target = 0.08 + 0.92 * (1.0 - v2 * v2);
        squared_.target = v2;
        break;
    }
    default:
        break;
    }
}

void TQRinger::setParameterMode(int index, std::uint32_t mode) {
    if (index != 0 || !acceptsMode(index, mode)) return;
    low_ = mode != 0;
    setParameter(index, parameterValue(index));
}

std::uint32_t TQRinger::getParameterMode(int index) const { return index == 0 && low_ ? 1 : 0; }

int TQRinger::start() {
    for (TQStateVariableFilter& filter : filters_) {
        filter.clearStates();
        filter.f = 0;
    }
    phases_[0] = phases_[1] = phases_[2] = 0;
    for (TQRamp<double>* ramp : {&filter_, &frequency_, &vca_, &squared_}) ramp->jump(ramp->target);
    envelope_[0] = envelope_[1] = 0;
    return 1;
}

void TQRinger::updateGlides() {
    const auto rate = static_cast<double>(context_->glideFactor);
    for (TQRamp<double>* ramp : {&frequency_, &filter_, &vca_, &harmonics_, &squared_})
        ramp->retarget(rate, -1e-8, 1e-8);
}

float TQRinger::oscillator(int table, float fraction, float phase) const {
    const float position = phase * 1023.5f;
    const auto k = std::min(static_cast<int>(position), 1023);
    const float f = position - static_cast<float>(k);
    const auto& a = tables_[table]->values;
    const auto& b = tables_[table + 1]->values;
    const float va =
        a[static_cast<std::size_t>(k)] + f * (a[static_cast<std::size_t>(k) + 1] - a[static_cast<std::size_t>(k)]);
    const float vb =
        b[static_cast<std::size_t>(k)] + f * (b[static_cast<std::size_t>(k) + 1] - b[static_cast<std::size_t>(k)]);
    return va + fraction * (vb - va);
}

void TQRinger::process(float* left, float* right, int frames) {
    const float x = std::min(5.0f * parameterValue(3), 3.0f);
    const int table = std::clamp(static_cast<int>(x), 0, 3);
    const float q = x - static_cast<float>(table);
    const double inverseRate = 1.0 / context_->sampleRate;
    float* io[2] = {left, right};
    for (int i = 0; i < frames; ++i) {
        const double f = frequency_.advance();
        for (int h = 0; h < 3; ++h) {
            phases_[h] += static_cast<float>((h + 1) * f * inverseRate);
            while (phases_[h] >= 1.0f) phases_[h] -= 1.0f;
            if (phases_[h] < 0.0f) phases_[h] = 0.0f;
        }
        const auto level = static_cast<float>(harmonics_.advance());
        const float s = oscillator(table, q, phases_[0]) + level * oscillator(table, q, phases_[1]) +
                        level * oscillator(table, q, phases_[2]);
        const double coefficient = filter_.advance();
        if (coefficient <= 1.0) filters_[0].f = filters_[1].f = coefficient;
        const double a = vca_.advance();
        squared_.advance();
        for (int c = 0; c < 2; ++c) {
            filters_[c].run(s);
            const double carrier = filters_[c].low;
            const double in = io[c][i];
            double out = in * carrier + a * (in * std::fabs(carrier) - in * carrier);
            const double b = std::fabs(out);
            envelope_[c] = b + limiterCoefficient_ * (envelope_[c] - b);
            if (envelope_[c] > 1.0) out /= envelope_[c];
            io[c][i] = static_cast<float>(out);
        }
    }
}

std::string TQRinger::getParameterText(int index, float value) const {
    if (index < 0 || index > 3) return {};
    char text[32];
    const float shown = index == 0 && !low_ ? 84.0f * value + 12.0f : value * 100.0f;
    std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(shown));
    return text;
}

}  // namespace mixlo
