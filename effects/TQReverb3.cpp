// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQReverb3.h"

#include <algorithm>
#include <cstdio>

#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {
constexpr float kGuard = 1e-10f;
constexpr double kOutputDamping = 1.0 - 0.11;
}  // namespace

TQReverb3::Tank::Tank(std::uint32_t extra) {
    for (int i = 0; i < kCombs; ++i) combs[i].assign(kCombLengths[i] + extra, 0.0f);
    for (int i = 0; i < kAllpasses; ++i) allpasses[i].assign(kAllpassLengths[i] + extra, 0.0f);
}

float TQReverb3::Tank::step(float x, float feedback, float damp1, float damp2) {
    float sum = 0;
    for (int i = 0; i < kCombs; ++i) {
        std::vector<float>& line = combs[i];
        std::uint32_t& position = combPosition[i];
        if (++position == line.size()) position = 0;
        float out = line[position];
        sum += out;
        combStore[i] = damp2 * out + damp1 * combStore[i];
        line[position] = feedback * combStore[i] + x;
    }
    float a = sum;
    for (int i = 0; i < kAllpasses; ++i) {
        std::vector<float>& line = allpasses[i];
        std::uint32_t& position = allpassPosition[i];
        if (++position == line.size()) position = 0;
        float b = line[position];
        line[position] = b * 0.5f + a;
        a = b - a;
    }
    return a;
}

void TQReverb3::Tank::clearLines() {
    for (auto& line : combs) std::fill(line.begin(), line.end(), 0.0f);
    for (auto& line : allpasses) std::fill(line.begin(), line.end(), 0.0f);
}

TQReverb3::TQReverb3(int engineId, TQSystemInfo* context)
    : TQEffect(engineId, 6, context), left_(0), right_(kStereoSpread) {
    // The slot sets every parameter before the first render; until then the
    // reverb runs at its built-in room (0.84), undamped and fully wide.
    const float defaults[6] = {0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 1.0f};
    for (int i = 0; i < 6; ++i) setDefault(i, defaults[i]);
    width_.target = 1.0f;
    outputLeft_.q = outputRight_.q = kOutputDamping;
    initState();
    updateGlides();
    setMix(0.0f);
    setName("Reverb");
    const char* names[4] = {"Size", "Damp", "Width", "Freeze"};
    for (int i = 0; i < 4; ++i) setParameterName(i, names[i]);
}

void TQReverb3::clearFilters() {
    outputLeft_.clearStates();
    outputRight_.clearStates();
    // Unfiltered until parameter 4 is set again.
    outputLeft_.f = outputRight_.f = 0;
}

void TQReverb3::initState() {
    for (Tank* tank : {&left_, &right_}) {
        tank->clearLines();
        tank->combPosition.fill(0);
        tank->allpassPosition.fill(0);
        tank->combStore.fill(0.0f);
    }
    clearFilters();
}

int TQReverb3::start() {
    left_.clearLines();
    right_.clearLines();
    clearFilters();
    return 1;
}

void TQReverb3::setParameter(int index, float value) {
    TQEffect::setParameter(index, value);
    switch (index) {
    case 0:
        roomSize_ = 0.7f + 0.28f * value;
        break;
    case 1:
        damp_ = 0.4f * value;
        updateGlides();
        break;
    case 2:
        width_.target = value;
        updateGlides();
        break;
    case 3:
    case 5:
        freeze_ = value;
        break;
    case 4: {
        double f = static_cast<double>(value) * value;
        f *= f;
        if (f <= 1.0) outputLeft_.f = outputRight_.f = f;
        break;
    }
    default:
        break;
    }
}

void TQReverb3::updateGlides() {
    damp2_ = 1.0f - damp_;
    width_.retarget(context_->glideFactor, -1e-7f, 1e-8f);
}

void TQReverb3::process(float* left, float* right, int frames) {
    if (frames < 1) return;
    const bool frozen = freeze_ > 0.5f;
    const float gain = frozen ? 0.0f : fixedGain_;
    const float feedback = frozen ? 1.0f : roomSize_;
    const float damp1 = frozen ? 0.0f : damp_;
    const float damp2 = frozen ? 1.0f : damp2_;
    for (int i = 0; i < frames; ++i) {
        float w = width_.advance();
        wet1_ = wet_ * (w * 0.5f + 0.5f);
        wet2_ = wet_ * ((1.0f - w) * 0.5f);
        float m = gain * (left[i] + right[i]) + kGuard;
        float yL = left_.step(m, feedback, damp1, damp2);
        float yR = right_.step(m, feedback, damp1, damp2);
        left[i] = outputLeft_.run(yL * wet1_ + yR * wet2_);
        right[i] = outputRight_.run(yR * wet1_ + yL * wet2_);
    }
}

std::string TQReverb3::getParameterText(int index, float value) const {
    char text[32];
    switch (index) {
    case 0:
    case 1:
    case 2:
    case 4:
        std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
        return text;
    case 3:
        return value > 0.5f ? "On" : "Off";
    default:
        return {};
    }
}

}  // namespace mixlo
