// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQSliceArranger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {
enum PatternMode { kNormal, kMoreBass, kMoreSnare, kPitchDown, kPitchUp, kPitchFlip, kReverse, kReRecord };
enum FillMode { kRepeat, kUp, kDown, kHard, kPong, kSoft };
}  // namespace

TQSliceArranger::TQSliceArranger(int engineId, TQSystemInfo* context) : TQEffect(engineId, 4, context) {
    setName("SliceLooper");
    const char* names[4] = {"Pattern", "Fill 1", "Fill 2", "Decay"};
    for (int i = 0; i < 4; ++i) setParameterName(i, names[i]);
    const std::uint32_t capacity = context->framesAtSlowestTempo(8.0);
    recordLeft_.reserve(capacity);
    recordRight_.reserve(capacity);
    updateTempoBuffers(false);
    const float starts[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        setDefault(i, starts[i]);
        setParameter(i, starts[i]);
    }
    join(context, this);
}

TQSliceArranger::~TQSliceArranger() { leave(context_, this); }

std::uint32_t TQSliceArranger::patternFromValue() const {
    auto index = static_cast<std::uint32_t>(std::max(parameterValue(0), 0.0f) * 49.0f + 0.5f);
    return std::min(index, static_cast<std::uint32_t>(kSlicePatterns - 1));
}

int TQSliceArranger::fillCount(float value) { return std::min(static_cast<int>(std::max(value, 0.0f) * 7.5f) + 1, 8); }

std::uint32_t TQSliceArranger::loopFromMode() const { return loopMode_ != 0 ? barLength_ * 2 : barLength_; }

void TQSliceArranger::updateTempoBuffers(bool) {
    barLength_ = static_cast<std::uint32_t>(context_->samplesPerBeat * 4.0f);
    loopLength_ = loopFromMode();
    const std::uint32_t frames = std::min(2 * barLength_ + 1, recordLeft_.capacity());
    recordLeft_.grow(frames);
    recordRight_.grow(frames);
    fadeInStep_ = 1.0f / (context_->rateRatio * context_->controlPeriodLength);
}

void TQSliceArranger::setParameterMode(int index, std::uint32_t mode) {
    if (!acceptsMode(index, mode)) return;
    switch (index) {
    case 0:
        patternMode_ = mode;
        break;
    case 1:
        fill1Mode_ = mode;
        break;
    case 2:
        fill2Mode_ = mode;
        break;
    case 3:
        loopMode_ = mode;
        loopModeChanged_ = true;
        break;
    case 4:
        recapture_ = mode != 0;
        break;
    default:
        break;
    }
}

std::uint32_t TQSliceArranger::getParameterMode(int index) const {
    switch (index) {
    case 0:
        return patternMode_;
    case 1:
        return fill1Mode_;
    case 2:
        return fill2Mode_;
    case 3:
        return loopMode_;
    case 4:
        return recapture_ ? 1 : 0;
    default:
        return 0;
    }
}

std::string TQSliceArranger::getParameterText(int index, float value) const {
    char text[32];
    switch (index) {
    case 0:
        std::snprintf(text, sizeof text, "%d",
                      std::min(static_cast<int>(std::max(value, 0.0f) * 49.0f + 0.5f), kSlicePatterns - 1) + 1);
        return text;
    case 1:
    case 2:
        std::snprintf(text, sizeof text, "%d", fillCount(value));
        return text;
    case 3:
        std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
        return text;
    default:
        return {};
    }
}

void TQSliceArranger::fillSplit() {
    const std::int32_t r = stepRemaining_;
    auto split = [&](int n, std::uint32_t mode) {
        if (mode == kHard) {
            stepRemaining_ = fillSliceLength_ = r / n;
            fillRepeats_ = n - 1;
        } else {
            stepRemaining_ = r / 2;
            fillSliceLength_ = (r / 2) / n;
            fillRepeats_ = n;
        }
        fillStep_ = static_cast<std::int32_t>(stepIndex_);
    };
    int n = fillCount(parameterValue(1));
    if (n >= 2 && step().repeatGroup == 1) {
        split(n, fill1Mode_);
        return;
    }
    n = fillCount(parameterValue(2));
    fillRepeats_ = n;
    if (step().repeatGroup == 0 && n >= 2) split(n, fill2Mode_);
}

int TQSliceArranger::start() {
    stepGain_ = 1.0f;
    fillStep_ = -1;
    stepIndex_ = 0;
    recording_ = true;
    recordPosition_ = 0;
    readPosition_ = 0;
    rate_ = 1.0;
    patternIndex_ = patternFromValue();
    loopLength_ = loopFromMode();
    loopModeChanged_ = false;
    stepRemaining_ = static_cast<std::int32_t>(step().length * loopLength_);
    fadeIn_ = 1.0f;  // the first step is not faded in
    loopPosition_ = 0;
    decayPhase_ = 0;
    decayStep_ = 1.0f / static_cast<float>(std::max(stepRemaining_, 1));
    fillRepeats_ = fillCount(parameterValue(1));
    fillSliceLength_ = stepRemaining_;
    fillSplit();
    return 1;
}

void TQSliceArranger::applyPatternMode() {
    const double p = step().position;
    const std::uint32_t k = stepIndex_, lp = loopPosition_, l = loopLength_;
    switch (patternMode_) {
    case kMoreBass:
        if (k % 3 == 1 && rate_ > 0) readPosition_ = p != 0 ? 0.0 : 0.125 * l - 1;
        break;
    case kMoreSnare:
        if (lp <= (l >> 2) || rate_ <= 0)
            rate_ = 1.0;
        else
            readPosition_ = p == 0.25 && k % 3 == 1 ? 0.0 : 0.25 * l - 1;
        break;
    case kPitchDown:
        if (k % 2 == 1) rate_ *= 0.5;
        break;
    case kPitchUp:
        if (k % 2 == 1) {
            if (rate_ <= 0)
                rate_ = 1.0;
            else if (lp > (l >> 1))
                rate_ *= p > 0.25 ? 0.5 : 2.0;
        }
        break;
    case kPitchFlip:
        if (k % 3 == 1 && rate_ > 0) {
            if (p != 0)
                readPosition_ = 0;
            else
                rate_ *= 0.5;
        } else if (lp > (l >> 1) && rate_ > 0) {
            readPosition_ = 0.25 * l - 1;
        } else {
            rate_ *= 0.75;
        }
        break;
    case kReverse:
        if (p > step().length)
            rate_ = static_cast<double>(-0.999f);
        else if (lp > (l >> 1) && rate_ > 0)
            readPosition_ = 0.25 * l - 1;
        break;
    default:
        break;
    }
}

void TQSliceArranger::newStep() {
    const std::uint32_t l = loopLength_;
    if (lastStep()) {
        stepIndex_ = 0;
        loopPosition_ = 0;
        patternIndex_ = patternFromValue();
    } else {
        ++stepIndex_;
        // A new pattern takes over at its step that lines up with the loop.
        const std::uint32_t p = patternFromValue();
        const SlicePattern& next = slicePattern(static_cast<int>(p));
        if (p != patternIndex_ && next[0].lastStep == 0) {
            double c = 0;
            for (int k = 0; k < kPatternSteps; ++k) {
                c = std::trunc(c + next[static_cast<std::size_t>(k == 0 ? 0 : k - 1)].length * l);
                if (std::fabs(c - loopPosition_) <= 7) {
                    patternIndex_ = p;
                    stepIndex_ = static_cast<std::uint32_t>(k);
                    break;
                }
                if (next[static_cast<std::size_t>(k)].lastStep) break;
            }
        }
    }
    const SliceStep& s = step();
    stepRemaining_ = static_cast<std::int32_t>(s.length * l);
    stepGain_ = s.gain;
    rate_ = s.speed;
    readPosition_ = s.position * l - 1;
    applyPatternMode();
    if (readPosition_ < 0) readPosition_ = 0;
    if (recording_ && readPosition_ > static_cast<double>(recordPosition_) - 1)
        readPosition_ = std::max(static_cast<double>(recordPosition_) - 1, 0.0);
    fillStep_ = -1;
    fillRepeats_ = fillCount(parameterValue(1));
    if (lastStep()) stepRemaining_ = static_cast<std::int32_t>(l) - static_cast<std::int32_t>(loopPosition_);
    fillSplit();
}

void TQSliceArranger::fillRepeat() {
    const SliceStep& s = step();
    const double l = loopLength_;
    stepRemaining_ = fillSliceLength_;
    const double base = s.position * l;
    switch (s.repeatGroup == 1 ? fill1Mode_ : fill2Mode_) {
    case kRepeat:
        readPosition_ = base + 0.25 * s.length * l;
        break;
    case kUp:
        readPosition_ = base + 0.25 * s.length * l;
        rate_ *= 1.1;
        break;
    case kDown:
        readPosition_ = base + 0.25 * s.length * l;
        rate_ *= 0.9;
        break;
    case kHard:
        readPosition_ = base;
        break;
    case kPong:
        rate_ = -rate_;
        break;
    case kSoft:
        readPosition_ = base + 0.5 * s.length * l;
        break;
    default:
        break;
    }
    if (lastStep() && fillRepeats_ == 0)
        stepRemaining_ = static_cast<std::int32_t>(loopLength_) - static_cast<std::int32_t>(loopPosition_);
}

// Stores one input frame. A recording that reaches or passes the loop's end
// (a tempo rise can shorten the loop under it) stops, or starts over when
// re-recording.
void TQSliceArranger::record(float left, float right) {
    if (recordPosition_ < loopLength_) {
        recordLeft_.data()[recordPosition_] = left;
        recordRight_.data()[recordPosition_] = right;
        ++recordPosition_;
        if (recordPosition_ < loopLength_) return;
    }
    if (patternMode_ == kReRecord || recapture_) {
        start();
        recordLeft_.data()[0] = left;
        recordRight_.data()[0] = right;
        recordPosition_ = 1;
    } else {
        recording_ = false;
    }
}

void TQSliceArranger::process(float* left, float* right, int frames) {
    const float* recL = recordLeft_.data();
    const float* recR = recordRight_.data();
    for (int i = 0; i < frames; ++i) {
        if (recording_) record(left[i], right[i]);
        ++loopPosition_;
        if (--stepRemaining_ <= 0) {
            if (loopModeChanged_) {
                loopModeChanged_ = false;
                loopLength_ = loopFromMode();
            }
            --fillRepeats_;
            if (fillRepeats_ >= 0 && fillStep_ == static_cast<std::int32_t>(stepIndex_))
                fillRepeat();
            else
                newStep();
            decayPhase_ = 0;
            decayStep_ = 1.0f / static_cast<float>(std::max(stepRemaining_, 1));
            fadeIn_ = 0;
        }
        // A read ahead of the recording holds its last recorded frame.
        if (recording_ && readPosition_ >= recordPosition_) readPosition_ = static_cast<double>(recordPosition_) - 1;
        if (readPosition_ < 0) readPosition_ = 0;
        const std::uint32_t l = loopLength_;
        if (readPosition_ < l) {
            auto k = static_cast<std::uint32_t>(readPosition_);
            std::uint32_t next = k + 1 < l ? k + 1 : 0;
            auto f = static_cast<float>(readPosition_ - k);
            left[i] = recL[k] + f * (recL[next] - recL[k]);
            right[i] = recR[k] + f * (recR[next] - recR[k]);
        }
        const float d = parameterValue(3), q = decayPhase_;
        float e = 1.0f;
        if (!(1.0f - d <= 0.0f || q <= d)) {
            if (1.0f - d < 0.5f)
                e = (d - q) / (1.0f - d) + 1.0f;
            else
                e = std::max(1.0f - 2.0f * (q - d), 0.0f);
        }
        float gain = stepGain_ * e;
        decayPhase_ = std::min(decayPhase_ + decayStep_, 1.0f);
        if (stepRemaining_ <= 63) gain *= static_cast<float>(std::max(stepRemaining_, 0)) / 64.0f;
        if (fadeIn_ < 1.0f) fadeIn_ = std::min(fadeIn_ + fadeInStep_, 1.0f);
        gain *= fadeIn_;
        left[i] *= gain;
        right[i] *= gain;
        readPosition_ += rate_;
    }
}

}  // namespace mixlo
