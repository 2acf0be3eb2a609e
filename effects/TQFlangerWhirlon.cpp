// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQFlangerWhirlon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {

constexpr float kResonance[3] = {0.02f, 0.45f, 0.83f};
constexpr float kSmoothingMs[3] = {3.0f, 2.0f, 1.0f};
constexpr double kGlideFloor = 1e-8;

float unit(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

}  // namespace

TQFlangerWhirlon::TQFlangerWhirlon(int engineId, TQSystemInfo* context)
    : TQEffect(engineId, 4, context), lowPass_(context), highPass_(context) {
    setName("test");
    const char* names[4] = {"Delay Left", "Delay Right", "Feedback", "Filter"};
    const float defaults[4] = {0.0f, 0.01f, 0.58f, 0.5f};
    // The lines hold four beats at the slowest tempo, so a tempo change never allocates.
    for (TQSampleBuffer& line : lines_) line.reserve(context_->framesAtSlowestTempo(4.0));
    updateTempoBuffers(false);
    for (int i = 0; i < 4; ++i) {
        setParameterName(i, names[i]);
        setDefault(i, defaults[i]);
        setParameter(i, defaults[i]);
    }
    join(context_, this);
    const double coefficient =
        std::pow(0.01, static_cast<double>(357.14285f) / static_cast<double>(static_cast<int>(context_->sampleRate)));
    for (Limiter& limiter : limiters_) limiter.attack = limiter.release = coefficient;
}

TQFlangerWhirlon::~TQFlangerWhirlon() { leave(context_, this); }

std::size_t TQFlangerWhirlon::reservedBytes() const {
    return sizeof(float) * (lines_[0].capacity() + lines_[1].capacity());
}

std::uint32_t TQFlangerWhirlon::delayTarget(float value, std::uint32_t mode) const {
    const float rate = context_->sampleRate;
    const float perMs = rate * 0.001f;
    const float p = unit(value);
    switch (mode) {
    case 0:
        return static_cast<std::uint32_t>(p * p * perMs * 19.0f + perMs);
    case 1:
        return static_cast<std::uint32_t>(rate * 0.02f + p * perMs * 29.0f);
    case 2:
        // Notes 24..84 of the note table.
        return static_cast<std::uint32_t>(rate / context_->noteTable(p * 60.0f + 24.0f));
    default:
        return 0;
    }
}

void TQFlangerWhirlon::setParameterMode(int index, std::uint32_t mode) {
    if (!acceptsMode(index, mode)) return;
    switch (index) {
    case 0:
    case 1:
        delayModes_[index] = mode;
        break;
    case 2:
        feedbackMode_ = mode;
        break;
    case 3:
        filterMode_ = mode;
        break;
    }
}

std::uint32_t TQFlangerWhirlon::getParameterMode(int index) const {
    switch (index) {
    case 0:
    case 1:
        return delayModes_[index];
    case 2:
        return feedbackMode_;
    case 3:
        return filterMode_;
    default:
        return 0;
    }
}

std::string TQFlangerWhirlon::getParameterText(int index, float value) const {
    char text[32];
    switch (index) {
    case 0:
    case 1:
        if (delayModes_[index] == 2) {
            if (value > 0.99f) return "Off";
            std::snprintf(text, sizeof text, "%3.2f %%", static_cast<double>(value * 100.0f));
        } else {
            std::snprintf(text, sizeof text, "%3.2f ms",
                          static_cast<double>(static_cast<float>(delayTarget(value, delayModes_[index])) /
                                              context_->sampleRate * 1000.0f));
        }
        break;
    case 2:
        std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
        break;
    case 3:
        std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 200.0f - 100.0f));
        break;
    default:
        return {};
    }
    return text;
}

void TQFlangerWhirlon::updateTempoBuffers(bool) {
    ringLength_ = static_cast<std::uint32_t>(context_->samplesPerBeat * 4.0f);
    ringLength_ = std::min(ringLength_, lines_[0].capacity() - 1);
    for (TQSampleBuffer& line : lines_) line.grow(ringLength_ + 1);
    controlPeriodsPerMs_ = context_->controlPeriodsPerMs;
}

void TQFlangerWhirlon::setTargets(bool jump) {
    for (int ch = 0; ch < 2; ++ch) {
        Glide& g = glides_[ch];
        g.target = delayTarget(parameterValue(ch), delayModes_[ch]);
        g.increment = (g.target - g.current) * context_->glideFactor;
        if (jump || std::fabs(g.increment) < kGlideFloor) {
            g.increment = 0;
            g.current = g.target;
        }
    }
}

void TQFlangerWhirlon::updateGlides() {
    setTargets(false);
    const float filter = parameterValue(3);
    if (filter != knobTarget_) {
        knobTarget_ = filter;
        const std::uint32_t mode = std::min<std::uint32_t>(filterMode_, 2);
        knobStepsLeft_ = std::max(1u, static_cast<std::uint32_t>(kSmoothingMs[mode] * controlPeriodsPerMs_));
        knobStep_ = (knobCurrent_ - filter) / static_cast<float>(knobStepsLeft_);
    }
    if (knobCurrent_ != knobTarget_) {
        knobCurrent_ -= knobStep_;
        if (knobStepsLeft_ > 0 && --knobStepsLeft_ == 0) {
            knobCurrent_ = knobTarget_;
            knobStep_ = 0;
        }
    }
    smoothedFilter_ = knobCurrent_;
}

namespace {
float lowPassValue(float q) {
    const float v = q >= 0.5f ? 1.0f : 2.0f * q;
    return v * v;
}
float highPassValue(float q) {
    const auto v = static_cast<float>(q >= 0.5f ? 2.0 * (static_cast<double>(q) - 0.5) : 0.0);
    return v * v;
}
}  // namespace

int TQFlangerWhirlon::start() {
    writePosition_ = 0;
    inputFade_ = 0.0f;
    for (TQSampleBuffer& line : lines_) line.clear();
    setTargets(true);
    knobTarget_ = knobCurrent_ = smoothedFilter_ = parameterValue(3);
    knobStepsLeft_ = 0;
    knobStep_ = 0;
    const float resonance = kResonance[std::min<std::uint32_t>(filterMode_, 2)];
    lowPass_.setFilter(2, lowPassValue(smoothedFilter_), resonance);
    highPass_.setFilter(0, highPassValue(smoothedFilter_), resonance);
    return 1;
}

float TQFlangerWhirlon::Limiter::apply(float tap) {
    const double t = std::fabs(tap);
    const double c = t > envelope ? attack : release;
    envelope = c * (envelope - t) + t;
    return envelope + 0.8 > 1.0 ? static_cast<float>(tap / (envelope + 0.8)) : tap;
}

void TQFlangerWhirlon::process(float* left, float* right, int frames) {
    const float resonance = kResonance[std::min<std::uint32_t>(filterMode_, 2)];
    lowPass_.filterStereo(left, right, frames, 2, lowPassValue(smoothedFilter_), resonance);
    highPass_.filterStereo(left, right, frames, 0, highPassValue(smoothedFilter_), resonance);

    const std::uint32_t ring = ringLength_;
    const auto length = static_cast<float>(ring);
    float* lines[2] = {lines_[0].data(), lines_[1].data()};
    float* io[2] = {left, right};
    float g = parameterValue(2);
    if (feedbackMode_ != 0) g = -g;
    g *= 0.9f;
    if (writePosition_ >= ring) writePosition_ = 0;
    for (int i = 0; i < frames; ++i) {
        const std::uint32_t w = writePosition_;
        // After a switch-on the lines take the input in over one control
        // period, so the first echo rises instead of stepping in.
        if (inputFade_ < 1.0f) inputFade_ = std::min(1.0f, inputFade_ + context_->glideFactor);
        for (int ch = 0; ch < 2; ++ch) {
            Glide& glide = glides_[ch];
            glide.current += glide.increment;
            float position = static_cast<float>(w) - static_cast<float>(glide.current);
            position -= std::floor(position / length) * length;
            if (!(position >= 0.0f && position < length)) position = 0.0f;
            const auto j = static_cast<std::uint32_t>(position);
            const float* line = lines[ch];
            const float a = line[j];
            const float b = line[j + 1 < ring ? j + 1 : 0];
            const float tap = a + (position - static_cast<float>(j)) * (b - a);
            const float out = limiters_[ch].apply(tap);
            lines[ch][w] = io[ch][i] * inputFade_ + g * out;
            io[ch][i] = out;
        }
        writePosition_ = w + 1 >= ring ? 0 : w + 1;
    }
}

}  // namespace mixlo
