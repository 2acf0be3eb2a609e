// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQPitchDelayT.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/EngineTables.h"
#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {
// The fixed input filters of pitch modes 19..26 (300, 600, 1000, 2000 Hz).
constexpr float kInputFilterFrequency[4] = {0.10632f, 0.16284f, 0.21382f, 0.29824f};

// The direct filter's type for a pitch mode: low-pass, comb and high-pass in
// pairs through mode 16, then high-pass, and band-pass from mode 23.
int filterTypeOf(std::uint32_t mode) {
    if (mode == 0) return 2;
    if (mode >= 23) return 1;
    if (mode >= 17) return 0;
    constexpr int kPairs[3] = {2, 3, 0};
    return kPairs[((mode - 1) % 6) / 2];
}
}  // namespace

TQPitchDelayT::TQPitchDelayT(int engineId, TQSystemInfo* context) : TQEffect(engineId, 4, context), filter_(context) {
    setName("PitchDelay");
    const char* names[4] = {"Delay Left", "Delay Right", "Feedback", "Pitch"};
    for (int i = 0; i < 4; ++i) setParameterName(i, names[i]);
    const std::uint32_t slowest = context->framesAtSlowestTempo(4.0);
    for (TQSampleBuffer& line : lines_) line.reserve(slowest);
    updateTempoBuffers(false);
    const float starts[4] = {0.75f, 0.75f, 0.5f, 0.75f};
    for (int i = 0; i < 4; ++i) setParameter(i, starts[i]);
    limiterCoefficient_ = std::pow(0.01, 199.99998 / std::trunc(context->sampleRate));
    join(context, this);
}

TQPitchDelayT::~TQPitchDelayT() { leave(context_, this); }

void TQPitchDelayT::updateTempoBuffers(bool) {
    length_ = std::min(static_cast<std::uint32_t>(context_->samplesPerBeat * 4.0f), lines_[0].capacity() - 1);
    for (TQSampleBuffer& line : lines_) line.grow(length_ + 1);
    if (write_ >= length_) write_ = 0;
}

std::uint32_t TQPitchDelayT::delayFrames(int channel, float value) const {
    const float spb = context_->samplesPerBeat;
    switch (delayMode_[channel]) {
    case 0:
        return static_cast<std::uint32_t>(straightDivisionList().pick(value).beats * spb);
    case 1:
        return static_cast<std::uint32_t>(dottedTripletDivisionList().pick(value).beats * spb);
    case 2:
        return static_cast<std::uint32_t>((1.0f - value) * spb + 64.0f);
    default:
        return 0;
    }
}

// The farthest head reads delay + 1024 frames back: clamped to the line, so
// that short beats (low rates, fast tempi) never read outside it.
float TQPitchDelayT::fieldFor(int channel) const {
    const float field = static_cast<float>(delayFrames(channel, parameterValue(channel))) + 1024.0f;
    return std::min(field, static_cast<float>(length_ - 1));
}

void TQPitchDelayT::setParameterMode(int index, std::uint32_t mode) {
    if (!acceptsMode(index, mode)) return;
    if (index == 0 || index == 1) {
        delayMode_[index] = mode;
    } else if (index == 2) {
        feedbackMode_ = mode;
    } else if (index == 3) {
        pitchMode_ = mode;
        filterType_ = filterTypeOf(mode);
    }
}

std::uint32_t TQPitchDelayT::getParameterMode(int index) const {
    if (index == 0 || index == 1) return delayMode_[index];
    if (index == 2) return feedbackMode_;
    if (index == 3) return pitchMode_;
    return 0;
}

void TQPitchDelayT::filterSetting(float& frequency, float& resonance) const {
    const float p = parameterValue(3);
    const std::uint32_t m = pitchMode_;
    if (m >= 19) {
        frequency = kInputFilterFrequency[(m - 19) % 4];
        resonance = 0.74f;
        return;
    }
    frequency = m >= 7 && m <= 12 ? 1.0f - p : p;
    resonance = m % 2 == 1 ? 0.74f : 0.99f;
}

void TQPitchDelayT::updateGlides() {
    for (int c = 0; c < 2; ++c) {
        const float field = fieldFor(c);
        if (field != delayField_[c]) {
            // Fade the tap out on the old delay first, then in on the new one.
            if (tapGain_[c].current > 0.001) {
                tapGain_[c].target = 0;
            } else {
                delayField_[c] = field;
                tapGain_[c].target = 1.0;
            }
        }
    }
    feedbackGain_.target = parameterValue(2);
    pitchLevel_.target = parameterValue(3);
    const auto rate = static_cast<double>(context_->glideFactor);
    for (TQRamp<double>* ramp : {&tapGain_[0], &tapGain_[1], &feedbackGain_, &pitchLevel_})
        ramp->retarget(rate, -1e-8, 1e-8);
}

int TQPitchDelayT::start() {
    write_ = 0;
    for (int c = 0; c < 2; ++c) {
        delayField_[c] = fieldFor(c);
        tapGain_[c].jump(1.0);
    }
    feedbackGain_.jump(parameterValue(2));
    pitchLevel_.jump(parameterValue(3));
    for (TQSampleBuffer& line : lines_) std::fill(line.data(), line.data() + line.capacity(), 0.0f);
    headPhase_[0] = 1024.0;
    headPhase_[1] = 0.0;
    window_.setLength(kHeadCycle);
    gateCounter_ = 0;
    gateEnvelope_ = 1.0f;
    envelope_[0] = envelope_[1] = 0;
    if (pitchMode_ >= 1) {
        float frequency = 0, resonance = 0;
        filterSetting(frequency, resonance);
        filter_.setFilter(filterType_, frequency, resonance);
    }
    return 1;
}

void TQPitchDelayT::process(float* left, float* right, int frames) {
    double inc = 0;
    if (pitchMode_ <= 12) {
        const double p = parameterValue(3);
        if (p > 0.5) {
            const double x = 2 * p - 1;
            inc = x * x * x;
        } else {
            const double y = p - 0.5;
            inc = 4 * y * y * y;
        }
    }
    if (pitchMode_ >= 1) {
        float frequency = 0, resonance = 0;
        filterSetting(frequency, resonance);
        filter_.filterStereo(left, right, frames, filterType_, frequency, resonance);
    }
    std::int32_t open = 0, period = 0;
    if (feedbackMode_ != 0) {
        const float divisor = feedbackMode_ <= 3 ? 1.0f : feedbackMode_ <= 6 ? 2.0f : 4.0f;
        open = static_cast<std::int32_t>(context_->samplesPerBeat / divisor);
        const std::uint32_t kind = (feedbackMode_ - 1) % 3;
        period = kind == 1 ? 4 * open : kind == 2 ? 2 * open : open;
    }
    const std::uint32_t n = length_;
    const float* table = window_.table();
    float* io[2] = {left, right};
    for (int i = 0; i < frames; ++i) {
        double mixed[2] = {0, 0};
        for (int head = 0; head < 2; ++head) {
            const double x = headPhase_[head] / kHeadCycle * 255.0;
            const double weight = TQGrainWindow::read(table, x);
            for (int c = 0; c < 2; ++c) {
                double position = headPhase_[head] + (static_cast<double>(write_) - delayField_[c]);
                if (position < 0) position += n;
                if (position >= n) position -= n;
                auto k = std::min(static_cast<std::uint32_t>(position), n - 1);
                std::uint32_t next = k + 1 >= n ? 0 : k + 1;
                const float* line = lines_[c].data();
                mixed[c] += weight * (line[k] + static_cast<float>(position - k) * (line[next] - line[k]));
            }
        }
        double f = feedbackGain_.advance();
        double tapGain[2] = {tapGain_[0].advance(), tapGain_[1].advance()};
        double g = 1.0;
        if (pitchMode_ >= 19) g = pitchLevel_.advance();
        if (inc > 0.85) f -= (inc - 0.85) * 1.5;
        if (feedbackMode_ != 0) {
            const std::int32_t c = gateCounter_++;
            if (c < open - 64) {
                g *= gateEnvelope_;
                gateEnvelope_ = std::min(gateEnvelope_ + 1.0f / 64.0f, 1.0f);
            } else {
                if (c + 1 < open)
                    g *= gateEnvelope_ * (1.0f - static_cast<float>(c + 1 - (open - 64)) / 64.0f);
                else
                    g = 0;
                if (c >= period) gateCounter_ = 0, gateEnvelope_ = 0;
            }
        }
        for (int c = 0; c < 2; ++c) {
            const double e = std::fabs(mixed[c]);
            envelope_[c] = e + limiterCoefficient_ * (envelope_[c] - e);
            if (envelope_[c] > 1.0) mixed[c] /= envelope_[c];
            const double tap = mixed[c] * tapGain[c];
            auto written = static_cast<float>(g * io[c][i] + f * tap);
            // Echoes fading on silence, and the input filter ringing down, would
            // sink into subnormal numbers; far below hearing they end at 0.
            if (std::fabs(written) < 1e-30f) written = 0.0f;
            lines_[c].data()[write_] = written;
            const float heard = feedbackMode_ == 0 ? static_cast<float>(tap) : written;
            io[c][i] = std::fabs(heard) < 1e-30f ? 0.0f : heard;
        }
        if (++write_ >= n) write_ = 0;
        for (double& phase : headPhase_) {
            phase += inc;
            if (phase < 0) phase += kHeadCycle;
            if (phase >= kHeadCycle) phase -= kHeadCycle;
        }
    }
}

std::string TQPitchDelayT::getParameterText(int index, float value) const {
    char text[32];
    if (index == 0 || index == 1) {
        const std::uint32_t mode = delayMode_[index];
        if (mode == 0) return straightDivisionList().pick(value).name;
        if (mode == 1) return dottedTripletDivisionList().pick(value).name;
        if (mode != 2) return ".";
        auto ms =
            static_cast<std::uint32_t>(static_cast<float>(delayFrames(index, value)) / context_->sampleRate * 1000.0f);
        if (ms >= 1000)
            std::snprintf(text, sizeof text, "%2.2f s", ms * 0.001);
        else if (ms >= 100)
            std::snprintf(text, sizeof text, "%2.0f ms", static_cast<double>(ms));
        else
            std::snprintf(text, sizeof text, "%2.2f ms", static_cast<double>(ms));
        return text;
    }
    if (index == 2)
        std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
    else if (index == 3)
        std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 200.0f - 100.0f));
    else
        return {};
    return text;
}

}  // namespace mixlo
