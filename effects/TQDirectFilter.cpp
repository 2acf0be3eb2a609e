// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQDirectFilter.h"

#include <algorithm>
#include <cmath>

#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {

constexpr int kCells = 121;

// The first and last rows are the filter's design; the rows between are
// linear between them.
struct CoefficientTables {
    std::array<float, kCells> frequency{};
    std::array<float, kCells> damping{};
    CoefficientTables() {
        constexpr float first[11] = {0.0f,     0.28179f, 0.50392f, 0.67389f, 0.79907f, 0.88669f,
                                     0.94379f, 0.97723f, 0.99363f, 0.99928f, 1.0f};
        float last[11];
        for (int k = 0; k < 10; ++k) last[k] = static_cast<float>(2.0 * std::sin(M_PI * k / 20.0));
        last[10] = 1.0f;
        for (int row = 0; row <= 10; ++row) {
            float w = static_cast<float>(row) / 10.0f;
            for (int col = 0; col <= 10; ++col) {
                float dampFirst = 2.0f - first[col];
                float dampLast = col == 10 ? 1.0f : 0.0f;
                frequency[static_cast<std::size_t>(row * 11 + col)] = first[col] + w * (last[col] - first[col]);
                damping[static_cast<std::size_t>(row * 11 + col)] = dampFirst + w * (dampLast - dampFirst);
            }
        }
    }
};

const CoefficientTables& tables() {
    static const CoefficientTables t;
    return t;
}

float cell(const std::array<float, kCells>& table, int index) {
    return table[static_cast<std::size_t>(std::clamp(index, 0, kCells - 1))];
}

}  // namespace

TQDirectFilter::TQDirectFilter(TQSystemInfo* context) : context_(context) {
    float rate = context->sampleRate;
    combLength_ = std::max(2, static_cast<int>(context->rateRatio * 1600.0f));
    for (auto& buffer : comb_) buffer.grow(static_cast<std::uint32_t>(combLength_));
    indexScale_ = 20.0f / rate;
    upperLimit_ = rate * 0.47058824f;
    lowerLimit_ = rate * 4.0690105e-05f;
    radiansPerHertz_ = 6.28319f / rate;
    framesPerMs_ = rate * 0.001f;
    float x = 3.1415927f * std::min(rate, 6000.0f) / rate;
    combT_ = x + x * x * x * 0.333333f + x * x * x * x * x * 1.333333f;
    combG_ = 1.0f / (combT_ + 1.0f);
    (void)tables();
}

float TQDirectFilter::hertz(float frequency) {
    if (frequency > 1.0f) return frequency;
    float b = 0.9f * frequency + 0.1f;
    return b * b * b * 20000.0f;
}

TQDirectFilter::Targets TQDirectFilter::compute(int mode, float hz, float resonance) const {
    const CoefficientTables& t = tables();
    Targets out{};
    float rate = context_->sampleRate;
    float x = hz * indexScale_;
    int i = std::clamp(static_cast<int>(x - 0.5f), 0, 10);
    float tf = i >= 10 ? 0.0f : x - static_cast<float>(i);
    float rho = std::pow(std::max(resonance, 0.0f), 0.9f);

    float w = std::clamp(hz, lowerLimit_, upperLimit_) * radiansPerHertz_;
    float s = std::sin(w), c = std::sin(w + 1.5707964f);

    float ms = hz >= 1.0f ? 500.0f / hz : 11.111111f;
    out.delay = std::clamp(ms * framesPerMs_, 0.0f, static_cast<float>(combLength_ - 1));
    out.feedback = -rho;

    float r = mode == 2 ? std::clamp(10.0f * rho, 0.0f, 9.0f) : std::clamp(10.0f * rho, 0.0f, 9.599999f);
    int j = static_cast<int>(r - 0.5f);
    float u = r - static_cast<float>(j);
    int b = i + 11 * j;
    auto blend = [&](const std::array<float, kCells>& table) {
        return (1 - tf) * (1 - u) * cell(table, b) + tf * (1 - u) * cell(table, b + 1) +
               (1 - tf) * u * cell(table, b + 11) + tf * u * cell(table, b + 12);
    };
    out.f = blend(t.frequency);
    out.q = blend(t.damping);

    float a = s * (1.0f - 0.97f * rho);
    float n = 1.0f / (1.0f + a);
    out.b0 = 0.5f * s * n;
    out.b2 = -out.b0;
    out.a1 = 2.0f * c * n;
    out.a2 = (a - 1.0f) * n;

    float g = 2.0f * hz / rate;
    out.p = g * (1.8f - 0.8f * g);
    out.k = 2.0f * out.p - 1.0f;
    float e = (1.0f - out.p) * 1.386249f;
    float h = e * e + 12.0f;
    float sixE = (1.0f - out.p) * 8.317493f;
    out.r = resonance * (h + sixE) / (h - sixE);
    return out;
}

static float scaledResonance(int mode, float resonance) {
    if (mode == 0) return resonance * 0.9f;
    if (mode == 2) return resonance * 0.75f;
    return resonance;
}

void TQDirectFilter::clearStates() {
    channels_ = {};
    for (auto& buffer : comb_) buffer.clear();
    writeIndex_ = 0;
}

void TQDirectFilter::setFilter(int mode, float frequency, float resonance) {
    mode_ = mode;
    frequency_ = hertz(frequency);
    resonance_ = scaledResonance(mode, resonance);
    Targets t = compute(mode, frequency_, resonance_);
    f_ = fTarget_ = t.f;
    q_ = qTarget_ = t.q;
    delay_ = delayTarget_ = t.delay;
    fStep_ = qStep_ = delayStep_ = 0;
    rampLeft_ = 0;
    feedback_ = t.feedback;
    b0_ = t.b0, b2_ = t.b2, a1_ = t.a1, a2_ = t.a2;
    p_ = t.p, k_ = t.k, r_ = t.r;
    clearStates();
}

void TQDirectFilter::setFilterSmoothly(int mode, float frequency, float resonance, int frames) {
    float hz = hertz(frequency);
    float res = scaledResonance(mode, resonance);
    if (hz == frequency_ && res == resonance_) {
        mode_ = mode;
        return;
    }
    mode_ = mode;
    frequency_ = hz;
    resonance_ = res;
    Targets t = compute(mode, hz, res);
    feedback_ = t.feedback;
    b0_ = t.b0, b2_ = t.b2, a1_ = t.a1, a2_ = t.a2;
    p_ = t.p, k_ = t.k, r_ = t.r;
    fTarget_ = t.f, qTarget_ = t.q, delayTarget_ = t.delay;
    if (frames <= 0) {
        f_ = fTarget_, q_ = qTarget_, delay_ = delayTarget_;
        fStep_ = qStep_ = delayStep_ = 0;
        rampLeft_ = 0;
        return;
    }
    float inverse = 1.0f / static_cast<float>(frames);
    fStep_ = (fTarget_ - f_) * inverse;
    qStep_ = (qTarget_ - q_) * inverse;
    delayStep_ = (delayTarget_ - delay_) * inverse;
    rampLeft_ = frames;
}

void TQDirectFilter::stepRamps() {
    if (rampLeft_ <= 0) return;
    if (--rampLeft_ == 0) {
        f_ = fTarget_, q_ = qTarget_, delay_ = delayTarget_;
        fStep_ = qStep_ = delayStep_ = 0;
        return;
    }
    f_ += fStep_;
    q_ += qStep_;
    delay_ += delayStep_;
}

template <int Mode>
void TQDirectFilter::run(float* left, float* right, int frames) {
    float* io[2] = {left, right};
    int channels = right ? 2 : 1;
    for (int n = 0; n < frames; ++n) {
        stepRamps();
        int read = 0;
        if constexpr (Mode == 3) {
            read = static_cast<int>(static_cast<float>(writeIndex_) - delay_);
            if (read <= -1) read += combLength_;
        }
        for (int ch = 0; ch < channels; ++ch) {
            Channel& c = channels_[static_cast<std::size_t>(ch)];
            float x = io[ch][n];
            float y;
            if constexpr (Mode == 0) {
                c.band1 += f_ * c.high1;
                c.low1 += f_ * c.band1;
                c.high1 = x - c.low1 - q_ * c.band1;
                y = c.high1;
            } else if constexpr (Mode == 2) {
                c.band1 += f_ * c.high1;
                c.low1 += f_ * c.band1;
                c.high1 = x - c.low1 - q_ * c.band1;
                c.band2 += f_ * c.high2;
                c.low2 += f_ * c.band2;
                c.high2 = c.low1 - c.low2 - q_ * c.band2;
                y = c.low2;
            } else if constexpr (Mode == 1) {
                y = b0_ * x + b2_ * c.x2 + a1_ * c.y1 + a2_ * c.y2;
                c.x2 = c.x1, c.x1 = x, c.y2 = c.y1, c.y1 = y;
            } else if constexpr (Mode == 3) {
                float* buffer = comb_[static_cast<std::size_t>(ch)].data();
                // The soft clip peaks at ±2; beyond it the curve would turn and grow.
                float v = std::clamp(x + feedback_ * c.combOut, -2.0f, 2.0f);
                buffer[writeIndex_] = v * (1.0f - std::fabs(v) * 0.25f);
                float sample = buffer[read];
                float z = combG_ * (sample - c.combZ * (combT_ - 1.0f));
                y = (c.combZ + z) * combT_;
                c.combZ = z;
                c.combOut = y;
            } else {
                float in = x - r_ * c.l4;
                c.l1 = p_ * (in + c.px) - k_ * c.l1;
                float l1 = c.l1;
                c.l2 = p_ * (l1 + c.p1) - k_ * c.l2;
                c.l3 = p_ * (c.l2 + c.p2) - k_ * c.l3;
                float prev3 = c.l3;
                c.l4 = p_ * (prev3 + c.p3) - k_ * c.l4;
                c.l4 = c.l4 - c.l4 * c.l4 * c.l4 / 6.0f;
                c.px = in, c.p1 = l1, c.p2 = c.l2, c.p3 = prev3;
                y = c.l4;
            }
            io[ch][n] = y;
        }
        if constexpr (Mode == 3) {
            if (++writeIndex_ >= combLength_) writeIndex_ = 0;
        }
    }
}

void TQDirectFilter::processStereo(float* left, float* right, int frames) {
    switch (mode_) {
    case 0:
        run<0>(left, right, frames);
        break;
    case 1:
        run<1>(left, right, frames);
        break;
    case 2:
        run<2>(left, right, frames);
        break;
    case 3:
        run<3>(left, right, frames);
        break;
    case 4:
        run<4>(left, right, frames);
        break;
    default:
        break;
    }
}

void TQDirectFilter::processMono(float* samples, int frames) { processStereo(samples, nullptr, frames); }

void TQDirectFilter::filterStereo(float* left, float* right, int frames, int mode, float frequency, float resonance) {
    setFilterSmoothly(mode, frequency, resonance, frames);
    processStereo(left, right, frames);
}

}  // namespace mixlo
