// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQPanLooper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/TQSystemInfo.h"
#include "effects/TimeParameters.h"

namespace mixlo {
namespace {
enum { kSyncX = 3 };
enum { kOff, kSecond, kThirdOff, kThirdOn, kRhythm1, kShuffle, kSwingSoft, kSwingHard };
constexpr const char* kSyncXNames[7] = {"1/128", "1/64", "1/32", "1/16", "1/8", "1/4", "1/2"};

unsigned syncXIndex(float value) {
    return std::min(static_cast<unsigned>(std::max(1.0f - value, 0.0f) * 6.0f + 0.5f), 6u);
}
}  // namespace

TQPanLooper::TQPanLooper(int engineId, TQSystemInfo* context) : TQEffect(engineId, 4, context) {
    setName("PanLooper");
    const char* names[4] = {"Size", "Pan", "Pitch", "Amp"};
    for (int i = 0; i < 4; ++i) setParameterName(i, names[i]);
    const std::uint32_t slowest = context->framesAtSlowestTempo(4.0);
    recordLeft_.reserve(slowest);
    recordRight_.reserve(slowest);
    updateTempoBuffers(false);
    const float starts[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        setDefault(i, starts[i]);
        setParameter(i, starts[i]);
    }
    join(context, this);
}

TQPanLooper::~TQPanLooper() { leave(context_, this); }

void TQPanLooper::updateTempoBuffers(bool) {
    length_ = std::min(static_cast<std::uint32_t>(context_->samplesPerBeat * 4.0f), recordLeft_.capacity() - 1);
    recordLeft_.grow(length_ + 1);
    recordRight_.grow(length_ + 1);
    recordPosition_ = std::min(recordPosition_, length_ + 1);
    tickLength_ = context_->samplesPerBeat * 0.03125;
}

void TQPanLooper::setParameter(int index, float value) {
    TQEffect::setParameter(index, value);
    if (index == 3)
        amp_.target = value;
    else if (index == 1)
        pan_.target = value;
}

void TQPanLooper::setParameterMode(int index, std::uint32_t mode) {
    if (!acceptsMode(index, mode)) return;
    if (index == 0) {
        sizeMode_ = mode;
    } else if (index == 2) {
        toneMode_ = mode != 0;
    } else if (index == 3) {
        repeatPattern_ = mode;
        repeatGate_ = 1.0f;
    } else {
        return;
    }
    setParameter(index, parameterValue(index));
}

std::uint32_t TQPanLooper::getParameterMode(int index) const {
    if (index == 0) return sizeMode_;
    if (index == 2) return toneMode_ ? 1 : 0;
    if (index == 3) return repeatPattern_;
    return 0;
}

std::string TQPanLooper::getParameterText(int index, float value) const {
    char text[32];
    switch (index) {
    case 0:
        if (sizeMode_ == kSyncX) return kSyncXNames[syncXIndex(value)];
        return timeParameterText(value, sizeMode_);
    case 1:
        std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
        return text;
    case 2: {
        const float semitones = value * 48.0f - 24.0f;
        if (toneMode_)
            std::snprintf(text, sizeof text, "%d", static_cast<int>(semitones));
        else
            std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(semitones));
        return text;
    }
    case 3:
        std::snprintf(text, sizeof text, "%3.2f ", static_cast<double>(value * 100.0f));
        return text;
    default:
        return {};
    }
}

std::uint32_t TQPanLooper::ticksOf(float value) { return 2u << syncXIndex(value); }

std::uint32_t TQPanLooper::syncXLength() const { return static_cast<std::uint32_t>(syncXTicks_ * tickLength_); }

std::uint32_t TQPanLooper::sizeRule() const {
    if (loopLengthOverride != 0) return loopLengthOverride;
    if (sizeMode_ == kSyncX) return 0;
    return timeParameterFrames(parameterValue(0), sizeMode_, *context_);
}

float TQPanLooper::toneRate() const {
    const auto s = static_cast<int>(parameterValue(2) * 48.0f - 24.0f);
    return context_->semitoneRatio(static_cast<float>(s));
}

float TQPanLooper::continuousRate() const { return context_->semitoneRatio(parameterValue(2) * 48.0f - 24.0f); }

void TQPanLooper::applyPattern() {
    const int c = patternCounter_;
    switch (repeatPattern_) {
    case kSecond:
        repeatGate_ = 1.0f - repeatGate_;
        break;
    case kThirdOff:
    case kThirdOn:
        if (++thirdCounter_ == 3) {
            thirdCounter_ = 0;
            repeatGate_ = repeatPattern_ == kThirdOff ? 0.0f : 1.0f;
        } else {
            repeatGate_ = repeatPattern_ == kThirdOff ? 1.0f : 0.0f;
        }
        break;
    case kRhythm1:
        patternCounter_ = c + 1;
        if (c < 2)
            loopLength_ >>= 1;
        else
            patternCounter_ = 0;
        break;
    case kShuffle: {
        patternCounter_ = 1 - c;
        const std::uint32_t h = loopLength_ >> 1;
        loopLength_ = c == 1 ? loopLength_ - h : loopLength_ + h;
        break;
    }
    case kSwingSoft:
        patternCounter_ = 1 - c;
        loopLength_ = static_cast<std::uint32_t>(loopLength_ * (c == 1 ? 0.8 : 1.2));
        break;
    case kSwingHard:
        patternCounter_ = 1 - c;
        loopLength_ = static_cast<std::uint32_t>(loopLength_ * (c == 1 ? 0.66666666 : 1.33333333));
        break;
    default:
        break;
    }
    if (repeatGate_ > 0.0f) panSide_ = !panSide_;
}

// One frame of the 1/32-beat clock; true when it has just hit a multiple of
// the SyncX length.
bool TQPanLooper::tick() {
    tickPhase_ += 1.0;
    if (tickPhase_ <= tickLength_) return false;
    tickPhase_ -= tickLength_;
    ++tickCount_;
    if (tickCount_ % syncXTicks_ != 0) return false;
    if (firstPass_ || sizeMode_ == kSyncX) {
        pendingSyncXTicks_ = ticksOf(parameterValue(0));
        if (tickCount_ % pendingSyncXTicks_ == 0) syncXTicks_ = pendingSyncXTicks_;
    }
    return true;
}

int TQPanLooper::start() {
    tickLength_ = context_->samplesPerBeat * 0.03125;
    tickPhase_ = 0;
    tickCount_ = 0;
    syncXTicks_ = pendingSyncXTicks_ = ticksOf(parameterValue(0));
    recordPosition_ = 0;
    readPosition_ = 0;
    loopLength_ = sizeRule();
    if (sizeMode_ == kSyncX) loopLength_ = syncXLength();
    patternCounter_ = 1;
    switch (repeatPattern_) {
    case kRhythm1:
        loopLength_ >>= 1;
        break;
    case kShuffle:
        loopLength_ += loopLength_ >> 1;
        break;
    case kSwingSoft:
        loopLength_ = static_cast<std::uint32_t>(loopLength_ * 1.2);
        break;
    case kSwingHard:
        loopLength_ = static_cast<std::uint32_t>(loopLength_ * 1.33333333);
        break;
    default:
        break;
    }
    recording_ = firstPass_ = true;
    loopPosition_ = 0;
    amp_.jump(amp_.target);
    rate_ = 1.0f;
    repeatGate_ = 1.0f;
    thirdCounter_ = 0;
    return 1;
}

void TQPanLooper::updateGlides() {
    amp_.retarget(context_->glideFactor, -1e-8, 1e-8);
    pan_.retarget(context_->glideFactor, -1e-8, 1e-8);
}

void TQPanLooper::restart() {
    loopPosition_ = 0;
    readPosition_ = 0;
    loopLength_ = sizeRule();
    applyPattern();
    if (sizeMode_ == kSyncX) loopLength_ = syncXLength();
    if (toneMode_) rate_ = toneRate();
}

void TQPanLooper::process(float* left, float* right, int frames) {
    float* recL = recordLeft_.data();
    float* recR = recordRight_.data();
    for (int i = 0; i < frames && recording_; ++i) {
        recL[recordPosition_] = left[i];
        recR[recordPosition_] = right[i];
        if (++recordPosition_ > length_) recording_ = false;
    }
    int i = 0;
    for (; i < frames && firstPass_; ++i) {
        const bool hit = tick();
        ++loopPosition_;
        bool ends = sizeMode_ == kSyncX && hit;
        const double fadeFrom = static_cast<double>(loopLength_) - 64.0;
        if (loopPosition_ > fadeFrom) {
            const auto g = static_cast<float>(1.0 - (loopPosition_ - fadeFrom) / 64.0);
            left[i] *= g;
            right[i] *= g;
        }
        if (sizeMode_ != kSyncX && loopPosition_ >= loopLength_) ends = true;
        if (!ends) continue;
        firstPass_ = false;
        amp_.jump(amp_.target);
        pan_.jump(pan_.target);
        if (sizeMode_ != kSyncX) loopLength_ = sizeRule();
        applyPattern();
        if (sizeMode_ == kSyncX) loopLength_ = syncXLength();
        rate_ = toneRate();
        loopPosition_ = 0;
    }
    // Reads hold the last recorded frame: never past the recording, nor
    // ahead of it while it is still being made.
    const std::uint32_t last = std::max(recordPosition_, 1u) - 1;
    for (; i < frames; ++i) {
        double gain = amp_.advance();
        const double loop = loopLength_;
        if (readPosition_ < loop) {
            const double read = std::min(readPosition_, static_cast<double>(last));
            const auto k = static_cast<std::uint32_t>(read);
            std::uint32_t next = k + 1 < loopLength_ ? k + 1 : 0;
            next = std::min(next, last);
            const auto f = static_cast<float>(read - k);
            left[i] = recL[k] + f * (recL[next] - recL[k]);
            right[i] = recR[k] + f * (recR[next] - recR[k]);
            if (readPosition_ > loop - 64.0)
                gain *= 1.0 - (static_cast<double>(static_cast<int>(readPosition_)) - (loop - 64.0)) / 64.0;
        } else {
            gain = 0;
        }
        if (loopPosition_ > loop - 64.0) gain *= 1.0 - (loopPosition_ - (loop - 64.0)) / 64.0;
        if (readPosition_ < 64.0) gain *= readPosition_ / 64.0;
        readPosition_ += rate_;
        if (!toneMode_) rate_ = continuousRate();
        const bool hit = tick();
        bool restarts;
        if (sizeMode_ == kSyncX) {
            ++loopPosition_;
            restarts = hit;
        } else {
            restarts = ++loopPosition_ >= loopLength_;
        }
        if (restarts) {
            restart();
            gain = 0;
        }
        const double g = gain * repeatGate_;
        const double p = pan_.advance();
        left[i] = static_cast<float>(left[i] * (panSide_ ? g * (1.0 - p) : g));
        right[i] = static_cast<float>(right[i] * (panSide_ ? g : g * (1.0 - p)));
    }
}

}  // namespace mixlo
