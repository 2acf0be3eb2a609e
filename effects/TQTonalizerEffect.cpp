// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQTonalizerEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/EngineTables.h"
#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {
// The scales of note modes 7..23, by scale-table index.
constexpr int kModeScales[17] = {1, 9, 10, 11, 12, 14, 8, 29, 30, 33, 16, 27, 21, 20, 24, 23, 28};
// The fixed steps of note modes 1..6: interval and step count over the range.
constexpr int kStepInterval[7] = {0, 2, 3, 4, 5, 7, 12};
constexpr int kStepCount[7] = {0, 36, 24, 24, 12, 12, 6};
constexpr const char* kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr const char* kRootNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "H"};
}  // namespace

TQTonalizerEffect::TQTonalizerEffect(int engineId, TQSystemInfo* context) : TQEffect(engineId, 4, context) {
    setName("Tonalizer");
    const char* names[4] = {"Note Left", "Note Right", "Feedback", "Hold"};
    for (int i = 0; i < 4; ++i) setParameterName(i, names[i]);
    const std::uint32_t slowest = context->framesAtSlowestTempo(4.0);
    for (TQSampleBuffer& line : lines_) line.reserve(slowest);
    updateTempoBuffers(false);
    const float starts[4] = {0.0f, 0.0f, 0.85f, 0.25f};
    for (int i = 0; i < 4; ++i) {
        setDefault(i, starts[i]);
        setParameter(i, starts[i]);
    }
    limiterCoefficient_ = std::pow(0.01, 199.99998 / std::trunc(context->sampleRate));
    join(context, this);
}

TQTonalizerEffect::~TQTonalizerEffect() { leave(context_, this); }

void TQTonalizerEffect::updateTempoBuffers(bool) {
    length_ = std::min(static_cast<std::uint32_t>(4.0f * context_->samplesPerBeat), lines_[0].capacity());
    for (TQSampleBuffer& line : lines_) line.grow(length_);
    if (write_ >= length_) write_ = 0;
}

void TQTonalizerEffect::setParameter(int index, float value) {
    TQEffect::setParameter(index, value);
    if (index == 2) feedback_.target = 0.5 + 0.5 * static_cast<double>(value);
}

void TQTonalizerEffect::setParameterMode(int index, std::uint32_t mode) {
    if (!acceptsMode(index, mode)) return;
    if (index == 0 || index == 1) {
        noteMode_[index] = mode;
    } else if (index == 2) {
        feedbackMode_ = mode;
    } else if (index == 3) {
        holdMode_ = mode;
        setParameterName(3, mode == 2 ? "Rootnote" : "Hold");
    }
}

std::uint32_t TQTonalizerEffect::getParameterMode(int index) const {
    if (index == 0 || index == 1) return noteMode_[index];
    if (index == 2) return feedbackMode_;
    if (index == 3) return holdMode_;
    return 0;
}

int TQTonalizerEffect::root() const { return holdMode_ == 2 ? static_cast<int>(11.9f * parameterValue(3)) : 0; }

double TQTonalizerEffect::tableNote(int channel) const { return noteOf(parameterValue(channel), noteMode_[channel]); }

double TQTonalizerEffect::noteOf(float value, std::uint32_t mode) const {
    const float v = std::clamp(value, 0.0f, 1.0f);
    if (mode == 0) return 60.0 * v + root() + 60;
    if (mode <= 6) {
        auto step = static_cast<int>(static_cast<float>(kStepCount[mode]) * v);
        return root() + kStepInterval[mode] * step + 60;
    }
    return root() + snapToScale(static_cast<int>(60.0f * v + 24.0f), kModeScales[mode - 7]) + 36;
}

// Notes past the top of the note table (a root over the widest steps) play
// the table's highest note.
double TQTonalizerEffect::noteDelay(int channel) const {
    return context_->sampleRate / context_->noteTable(static_cast<float>(tableNote(channel) - 36.0));
}

void TQTonalizerEffect::updateGlides() {
    const auto rate = static_cast<double>(context_->glideFactor);
    feedback_.retarget(rate, -1e-8, 1e-8);
    for (int c = 0; c < 2; ++c) {
        double target = noteDelay(c);
        if (noteMode_[c] >= 1) target = delays_[c].current + 0.1 * (target - delays_[c].current);
        delays_[c].target = target;
        delays_[c].retarget(rate, -1e-8, 1e-8);
    }
    const float step = 1.0f / (64.0f * context_->rateRatio);
    holdStep_ = holdMode_ != 2 && parameterValue(3) > 0.5f ? step : -step;
}

int TQTonalizerEffect::start() {
    feedback_.jump(feedback_.target);
    write_ = 0;
    for (TQSampleBuffer& line : lines_) std::fill(line.data(), line.data() + line.capacity(), 0.0f);
    for (int c = 0; c < 2; ++c) delays_[c].jump(noteDelay(c));
    // The input fades into the empty lines over 64 frames.
    hold_ = 1.0f;
    holdStep_ = -1.0f / (64.0f * context_->rateRatio);
    tremoloPhase_ = 0;
    envelope_[0] = envelope_[1] = 0;
    return 1;
}

std::uint32_t TQTonalizerEffect::tremoloPeriod() const {
    auto shift = static_cast<unsigned>(std::clamp(5.5f * parameterValue(3), 0.0f, 5.5f));
    return std::max(static_cast<std::uint32_t>(context_->samplesPerBeat) >> shift, 1u);
}

void TQTonalizerEffect::process(float* left, float* right, int frames) {
    float* io[2] = {left, right};
    const std::uint32_t n = length_;
    const double inversePeriod = 1.0 / tremoloPeriod();
    const Wavetable& sine = sineWavetable();
    for (int i = 0; i < frames; ++i) {
        const double fb = feedback_.advance();
        const double g = feedbackMode_ != 0 ? -fb : fb;
        hold_ = std::min(hold_ + holdStep_, 1.0f);
        if (hold_ < 0.0f) {
            hold_ = 0.0f;
            tremoloPhase_ = 0.5;
        }
        float t = 0.0f;
        if (holdMode_ == 1 && hold_ >= 1.0f) {
            tremoloPhase_ += inversePeriod;
            if (tremoloPhase_ > 1.0) tremoloPhase_ -= 1.0;
            double position = std::fmod(tremoloPhase_ + 0.75, 1.0) * 1024.0;
            auto k = static_cast<int>(position);
            float s = sine.values[static_cast<std::size_t>(k)] +
                      static_cast<float>(position - k) * sine.differences[static_cast<std::size_t>(k)];
            t = 0.5f * s - 0.5f;
        }
        for (int c = 0; c < 2; ++c) {
            const double delay = std::clamp(delays_[c].advance(), 1.0, static_cast<double>(n - 1));
            double read = static_cast<double>(write_) - delay;
            if (read < 0) read += n;
            auto k = static_cast<std::uint32_t>(read);
            if (k >= n) k = n - 1;
            std::uint32_t next = k + 1 < n ? k + 1 : 0;
            const float* line = lines_[c].data();
            auto tap = static_cast<double>(line[k] + static_cast<float>(read - k) * (line[next] - line[k]));
            double a = std::fabs(tap);
            envelope_[c] = a + (limiterCoefficient_) * (envelope_[c] - a);
            if (envelope_[c] > 1.0) tap /= envelope_[c];
            double y = io[c][i] + g * tap;
            lines_[c].data()[write_] = static_cast<float>(y + hold_ * (tap - y));
            io[c][i] = static_cast<float>(tap * (1.5 - fb) * (1.0 + t * hold_));
        }
        if (++write_ >= n) write_ = 0;
    }
}

std::string TQTonalizerEffect::getParameterText(int index, float value) const {
    char text[32];
    if (index == 0 || index == 1) {
        auto display = static_cast<int>(noteOf(value, noteMode_[index])) - 36;
        std::snprintf(text, sizeof text, "%s%d", kNoteNames[display % 12], (display - 24) / 12);
        return text;
    }
    if (index == 2) {
        std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
        return text;
    }
    if (index == 3) {
        if (holdMode_ == 2) return kRootNames[std::clamp(static_cast<int>(11.9f * value), 0, 11)];
        return value > 0.5f ? "Hold" : "Off";
    }
    return {};
}

}  // namespace mixlo
