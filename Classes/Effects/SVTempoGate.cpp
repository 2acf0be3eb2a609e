// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/SVTempoGate.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

namespace {

double barFraction(float knob) {
    if (knob >= 0.0f && knob < 0.25f) return 1.0 / 4;
    if (knob >= 0.25f && knob < 0.5f) return 1.0 / 8;
    if (knob >= 0.5f && knob < 0.75f) return 1.0 / 16;
    return 1.0 / 32;
}

constexpr float kOpenShare = 0.6f * 0.8f + 0.2f;
// One-pole low-pass at 300 Hz: a = dt / (RC + dt).
const float kDt = 2.2675737e-5f;
const float kRC = static_cast<float>(0.15915494309189535 / 300.0);
const float kSmoothing = kDt / (kRC + kDt);

}  // namespace

MIXLO_DEFINE_CLASS(SVTempoGate, QOAbstractFX) {
    builder.classOperation("defaultParameterValue", [] { return Value(0.4f); });
    builder.classOperation("defaultWetDryValue", [] { return Value(1.0f); });
}

SVTempoGate::SVTempoGate() { storeParameterValue(0.5f); }

bool SVTempoGate::initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) {
    if (!QOAbstractFX::initWithFormat(format, maxFramesToRender)) return false;
    maxFrames_ = maxFramesToRender;
    return true;
}

float SVTempoGate::periodFrames(float knob, float bpm) {
    const double barSeconds = bpm == 0.0f ? 2.0 : 240.0 / bpm;
    return static_cast<float>(barSeconds * (kSessionSampleRate * barFraction(knob)));
}

std::int32_t SVTempoGate::processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t*,
                                        const AudioTimeStamp*, std::uint32_t*) {
    const SwitchChange change = takeSwitch();
    const float knob = requestedParameter();
    const float bpm = requestedBpm();
    const float period = periodFrames(knob, bpm);
    if (change == SwitchChange::On) {
        double start = std::fmod(static_cast<double>(barOffsetAtEnabling()), static_cast<double>(period));
        if (start < 0.0) start += period;
        phase_[0] = phase_[1] = static_cast<float>(start);
    }
    if (!isOn() || numFrames > maxFrames_ || !(period > 0.0f) || !std::isfinite(period)) return 0;
    const float w = requestedWetDry();
    const std::uint32_t count = std::min<std::uint32_t>(buffer->numberBuffers, 2);
    for (std::uint32_t c = 0; c < count; ++c) {
        float* x = buffer->channel(c);
        float phase = phase_[c], envelope = envelope_[c];
        for (std::uint32_t i = 0; i < numFrames; ++i) {
            phase += 1.0f;
            // Wrapping by the period keeps every cycle exactly one period long
            // (a knob change can leave the phase several periods ahead).
            if (phase >= period) phase = phase - period < period ? phase - period : std::fmod(phase, period);
            const float gate = std::clamp(phase / period, 0.0f, 1.0f) < kOpenShare ? 1.0f : 0.0f;
            if (envelope != gate) {
                envelope = kSmoothing * gate + (1.0f - kSmoothing) * envelope;
                // Land on the gate once within -120 dB: a tail left to decay
                // would pass through denormal numbers in every closed half.
                if (std::abs(envelope - gate) < 1e-6f) envelope = gate;
            }
            x[i] = static_cast<float>(static_cast<double>(x[i] * envelope * w) + static_cast<double>(x[i]) * (1.0 - w));
        }
        phase_[c] = phase;
        envelope_[c] = envelope;
    }
    return 0;
}

}  // namespace mixlo
