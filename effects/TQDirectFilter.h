// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "effects/TQSampleBuffer.h"

namespace mixlo {

class TQSystemInfo;

// The engine's shared filter: 0 resonant two-pole high-pass, 1 band-pass,
// 2 steep four-pole low-pass, 3 tuned comb, 4 saturating ladder low-pass.
// A frequency of at most 1 is normalised ((0.9v + 0.1)³ × 20 kHz); a larger
// one is hertz. Resonance 0..1.
class TQDirectFilter {
public:
    explicit TQDirectFilter(TQSystemInfo* context);

    // Immediate set: coefficients apply at once, every state is cleared.
    void setFilter(int mode, float frequency, float resonance);
    // Recomputes only when frequency or resonance changed; the two-pole and
    // comb coefficients then glide there over `frames`.
    void setFilterSmoothly(int mode, float frequency, float resonance, int frames);
    void processStereo(float* left, float* right, int frames);
    void processMono(float* samples, int frames);
    void filterStereo(float* left, float* right, int frames, int mode, float frequency, float resonance);

    static float hertz(float frequency);

    // What the sample loop uses, for checks.
    float coefficient() const { return f_; }
    float damping() const { return q_; }
    float combDelay() const { return delay_; }
    int mode() const { return mode_; }

private:
    struct Channel {
        float band1 = 0, low1 = 0, high1 = 0;
        float band2 = 0, low2 = 0, high2 = 0;
        float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        float combOut = 0, combZ = 0;
        float l1 = 0, l2 = 0, l3 = 0, l4 = 0, px = 0, p1 = 0, p2 = 0, p3 = 0;
    };

    struct Targets {
        float f, q, delay, feedback, b0, b2, a1, a2, p, k, r;
    };
    Targets compute(int mode, float hz, float resonance) const;
    void clearStates();
    void stepRamps();
    template <int Mode>
    void run(float* left, float* right, int frames);

    TQSystemInfo* context_;
    int mode_ = 0;
    float frequency_ = -1.0f;
    float resonance_ = -1.0f;

    float f_ = 0, q_ = 0, fStep_ = 0, qStep_ = 0, fTarget_ = 0, qTarget_ = 0;
    float delay_ = 0, delayStep_ = 0, delayTarget_ = 0;
    int rampLeft_ = 0;
    float feedback_ = 0;
    float b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float p_ = 0, k_ = 0, r_ = 0;

    std::array<Channel, 2> channels_{};
    std::array<TQSampleBuffer, 2> comb_;
    int combLength_ = 1;
    int writeIndex_ = 0;
    float combT_ = 0, combG_ = 0;

    float indexScale_, upperLimit_, lowerLimit_, radiansPerHertz_, framesPerMs_;
};

}  // namespace mixlo
