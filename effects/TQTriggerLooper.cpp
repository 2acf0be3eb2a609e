// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQTriggerLooper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/EngineTables.h"
#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {
constexpr double kFade = 44.0;
enum { kSync, kSyncTP, kFree, kSyncX };
enum { kForward, kBackward, kPingPong };
}  // namespace

TQTriggerLooper::TQTriggerLooper(int engineId, TQSystemInfo* context) : TQEffect(engineId, 4, context) {
    setName("TriggerLooper");
    const char* names[4] = {"Size", "Swing", "Trigger", "Amp"};
    for (int i = 0; i < 4; ++i) setParameterName(i, names[i]);
    const std::uint32_t slowest = context->framesAtSlowestTempo(4.0);
    loopLeft_.reserve(slowest);
    loopRight_.reserve(slowest);
    initState();
    updateTempoBuffers(false);
    const float starts[4] = {0.5f, 0.5f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i) setDefault(i, starts[i]);
    setParameter(0, 0.5f);
    setParameter(1, 0.5f);
    setParameter(3, 1.0f);
    join(context, this);
}

TQTriggerLooper::~TQTriggerLooper() { leave(context_, this); }

void TQTriggerLooper::initState() {
    loopLength_ = requested_ = 400.0;
    active_ = false;
    recordPosition_ = 0;
}

void TQTriggerLooper::updateTempoBuffers(bool) {
    capacity_ = std::min(static_cast<std::uint32_t>(context_->samplesPerBeat * 4.0f), loopLeft_.capacity());
    loopLeft_.grow(capacity_);
    loopRight_.grow(capacity_);
    if (recordPosition_ >= capacity_) recordPosition_ = 0;
}

double TQTriggerLooper::lengthFor(float value) const {
    const double spb = context_->samplesPerBeat;
    switch (sizeMode_) {
    case kSync:
    case kSyncX:
        return straightDivisionList().pick(value).beats * spb;
    case kSyncTP:
        return std::trunc(dottedTripletDivisionList().pick(value).beats * spb);
    case kFree:
        return value * (spb - 88.0) + 88.0;
    default:
        return 0;
    }
}

void TQTriggerLooper::setParameter(int index, float value) {
    TQEffect::setParameter(index, value);
    if (index == 0) {
        requested_ = lengthFor(value);
    } else if (index == 2) {
        if (value != lastTrigger_ && lastTrigger_ < 0.5f && value >= 0.5f) retrigger_ = true;
        lastTrigger_ = value;
    } else if (index == 3) {
        amp_.target = value;
    }
}

void TQTriggerLooper::setParameterMode(int index, std::uint32_t mode) {
    if (!acceptsMode(index, mode)) return;
    if (index == 0)
        sizeMode_ = mode;
    else if (index == 3)
        directionMode_ = mode;
}

std::uint32_t TQTriggerLooper::getParameterMode(int index) const {
    if (index == 0) return sizeMode_;
    if (index == 3) return directionMode_;
    return 0;
}

std::string TQTriggerLooper::getParameterText(int index, float value) const {
    char text[32];
    switch (index) {
    case 0:
        if (sizeMode_ == kSync || sizeMode_ == kSyncX) return straightDivisionList().pick(value).name;
        if (sizeMode_ == kSyncTP) return dottedTripletDivisionList().pick(value).name;
        if (sizeMode_ == kFree) {
            const double frames = std::trunc(value * (context_->samplesPerBeat - 88.0f) + 88.0f);
            auto ms = static_cast<std::uint32_t>(frames / context_->sampleRate * 1000.0);
            if (ms >= 1000)
                std::snprintf(text, sizeof text, "%2.2f s", ms * 0.001);
            else
                std::snprintf(text, sizeof text, "%2.0f ms", static_cast<double>(ms));
            return text;
        }
        return ".";
    case 1:
    case 3:
        std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
        return text;
    case 2:
        return value >= 0.5f ? "On" : "Off";
    default:
        return {};
    }
}

int TQTriggerLooper::start() {
    // A synced length follows the tempo of each switch-on.
    requested_ = lengthFor(parameterValue(0));
    framesSinceStart_ = 0;
    cyclePosition_ = 0;
    fadingIn_ = fadingOut_ = false;
    fadeGain_ = 1.0f;
    loopLength_ = requested_;
    retrigger_ = false;
    recording_ = active_ = true;
    lastTrigger_ = parameterValue(2);
    shortNow_ = false;
    recordPosition_ = 0;
    swing_ = parameterValue(1);
    cycleEnd_ = loopLength_ - kFade + loopLength_ * 0.5 * swing_;
    playPosition_ = 0;
    direction_ = 1;
    amp_.jump(amp_.target);
    repeatCount_ = 0;
    gridAccumulator_ = 0;
    gridCount_ = 0;
    frameCounter_ = 0;
    return 1;
}

void TQTriggerLooper::updateGlides() { amp_.retarget(context_->glideFactor, -1e-8, 1e-8); }

void TQTriggerLooper::record(const float* left, const float* right, int from, int frames) {
    for (int i = from; i < frames && recording_; ++i) {
        loopLeft_.data()[recordPosition_] = left[i];
        loopRight_.data()[recordPosition_] = right[i];
        if (++recordPosition_ >= capacity_) recording_ = false;
    }
}

void TQTriggerLooper::endRepeat(float inLeft, float inRight, const float* left, const float* right, int frame,
                                int frames) {
    const bool retriggered = retrigger_;
    if (retriggered) {
        // The rest of this block's input: the current frame (already
        // replaced by the output) and those after it.
        recording_ = true;
        recordPosition_ = 0;
        record(&inLeft, &inRight, 0, 1);
        record(left, right, frame + 1, frames);
        retrigger_ = false;
    }
    cyclePosition_ -= cycleEnd_ + kFade;
    ++repeatCount_;
    if (loopLength_ != requested_) {
        bool take = true;
        if (sizeMode_ == kSyncX) {
            const double gridStep = context_->samplesPerBeat * 0.03125;
            const auto k = static_cast<std::uint64_t>(2.0 * requested_ / gridStep);
            take = shortNow_ && (requested_ <= loopLength_ || k == 0 || gridCount_ % k == 0);
        }
        if (take) {
            frameCounter_ = 0;
            repeatCount_ = 0;
            loopLength_ = requested_;
            shortNow_ = true;  // flipped below: the new length starts with a long repeat
            cyclePosition_ = gridAccumulator_;
        }
    }
    fadingIn_ = true;
    fadingOut_ = false;
    shortNow_ = !shortNow_;
    if (!shortNow_) {
        frameCounter_ = 0;
        swing_ = parameterValue(1);
        cycleEnd_ = loopLength_ - kFade + loopLength_ * 0.5 * swing_;
    } else {
        cycleEnd_ = std::max(loopLength_ - kFade - loopLength_ * 0.5 * swing_, kFade);
    }
    if (retriggered || directionMode_ == kForward || (directionMode_ == kPingPong && direction_ < 0)) {
        playPosition_ = 0;
        direction_ = 1;
    } else {
        playPosition_ = static_cast<std::int64_t>(cycleEnd_ + 43.0);
        direction_ = -1;
    }
}

void TQTriggerLooper::process(float* left, float* right, int frames) {
    if (!active_) return;
    if (retrigger_ && recording_ && recordPosition_ < loopLength_) retrigger_ = false;
    record(left, right, 0, frames);
    const float* loopL = loopLeft_.data();
    const float* loopR = loopRight_.data();
    const double gridStep = context_->samplesPerBeat * 0.03125;
    for (int i = 0; i < frames; ++i) {
        const float inLeft = left[i], inRight = right[i];
        const double g = fadeGain_ * amp_.advance();
        // Reads hold the last recorded frame: never past the recording under
        // way, nor past the buffers when a long loop swings beyond them.
        const std::int64_t recorded = recording_ ? recordPosition_ : capacity_;
        const std::int64_t p = std::clamp<std::int64_t>(playPosition_, 0, std::max<std::int64_t>(recorded - 1, 0));
        left[i] = static_cast<float>(g * loopL[p]);
        right[i] = static_cast<float>(g * loopR[p]);
        if (!fadingOut_) {
            fadeGain_ += 0.022727273f;
            if (fadeGain_ >= 1.0f) fadeGain_ = 1.0f, fadingIn_ = false;
        } else {
            fadeGain_ = std::max(fadeGain_ - 0.022727273f, 0.0f);
        }
        if (++gridAccumulator_ >= gridStep) {
            ++gridCount_;
            gridAccumulator_ -= gridStep;
        }
        playPosition_ = std::max<std::int64_t>(playPosition_, 0) + direction_;
        ++frameCounter_;
        cyclePosition_ += 1.0;
        if (cyclePosition_ > cycleEnd_) fadingOut_ = true;
        if (cyclePosition_ >= cycleEnd_ + kFade) endRepeat(inLeft, inRight, left, right, i, frames);
    }
    framesSinceStart_ += static_cast<std::uint64_t>(frames);
}

}  // namespace mixlo
