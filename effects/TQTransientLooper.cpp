// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQTransientLooper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {
enum { kThreshold, kActive };
enum { kSync, kSyncT, kFree };
enum { kFreeze, kReverb, kLooper };

DivisionEntry note(int index) { return {noteValue(index) * 4.0, noteName(index)}; }
}  // namespace

TQTransientLooper::TQTransientLooper(int engineId, TQSystemInfo* context)
    : TQEffect(engineId, 4, context),
      syncList_{{{4.0, "bar"}, note(2), note(3), note(4), note(5)}},
      tripletList_{{{4.0, "bar"}, note(9), note(2), note(10), note(3), note(11), note(4), note(12), note(5), note(13)}},
      // The held effects carry their own ids, so that their mode lists apply.
      reverb_(TQReverb3::kEngineId, context),
      stretcher_(TQBeatStretcherDialtro::kEngineId, context),
      looper_(TQPanLooper::kEngineId, context) {
    setName("TransientLooper");
    const char* names[4] = {"Threshold", "HoldTime", "Speed", "Pitch"};
    for (int i = 0; i < 4; ++i) setParameterName(i, names[i]);
    // Room for the largest piece the slot hands over.
    wetLeft_.reserve(static_cast<std::uint32_t>(context->controlPeriodFrames));
    wetRight_.reserve(static_cast<std::uint32_t>(context->controlPeriodFrames));
    initState();
    updateTempoBuffers(false);
    const float starts[4] = {0.5f, 0.5f, 0.0f, 0.0f};
    for (int i = 0; i < 4; ++i) setDefault(i, starts[i]);
    setParameter(0, 0.5f);
    setParameter(1, 0.5f);
    reverb_.setParameter(0, 0.8f);
    reverb_.setParameter(3, 0.0f);
    reverb_.setParameter(2, 0.41f);
    reverb_.updateGlides();
    join(context, this);
}

TQTransientLooper::~TQTransientLooper() { leave(context_, this); }

void TQTransientLooper::initState() { stretcher_.start(); }

void TQTransientLooper::updateTempoBuffers(bool) {
    const auto frames = static_cast<std::uint32_t>(context_->controlPeriodFrames);
    wetLeft_.grow(std::min(frames, wetLeft_.capacity()));
    wetRight_.grow(std::min(frames, wetRight_.capacity()));
    coefficient_ = std::pow(0.01, 66.666664 / std::trunc(context_->sampleRate));
}

void TQTransientLooper::setParameter(int index, float value) {
    TQEffect::setParameter(index, value);
    if (index == 2)
        stretcher_.setParameter(0, value);
    else if (index == 3)
        stretcher_.setParameter(3, value);
}

void TQTransientLooper::setParameterMode(int index, std::uint32_t mode) {
    if (!acceptsMode(index, mode)) return;
    if (index == 0) {
        triggerMode_ = mode;
        setParameterName(0, mode == kActive ? "Active" : "Threshold");
    } else if (index == 1) {
        holdMode_ = mode;
    } else if (index == 2) {
        effectMode_ = mode;
        const char* second[3] = {"Speed", "Mix", "Size"};
        const char* third[3] = {"Pitch", "Intensity", "Pitch"};
        setParameterName(2, second[mode]);
        setParameterName(3, third[mode]);
    }
}

std::uint32_t TQTransientLooper::getParameterMode(int index) const {
    if (index == 0) return triggerMode_;
    if (index == 1) return holdMode_;
    if (index == 2) return effectMode_;
    return 0;
}

std::string TQTransientLooper::getParameterText(int index, float value) const {
    char text[32];
    switch (index) {
    case 0:
        if (triggerMode_ == kActive) return value > 0.5f ? "On" : "Off";
        std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
        return text;
    case 1: {
        if (holdMode_ == kSync) return syncList_.pick(value).name;
        if (holdMode_ == kSyncT) return tripletList_.pick(value).name;
        const float t = value * 990.0f + 10.0f;
        if (t >= 1000.0f)
            std::snprintf(text, sizeof text, "%2.2f s", static_cast<double>(t * 0.001f));
        else
            std::snprintf(text, sizeof text, "%2.0f ms", static_cast<double>(t));
        return text;
    }
    case 2:
        std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
        return text;
    case 3:
        std::snprintf(text, sizeof text, "%3.2f",
                      static_cast<double>(effectMode_ == kFreeze ? value * 200.0f - 100.0f : value * 100.0f));
        return text;
    default:
        return {};
    }
}

double TQTransientLooper::holdFrames(float value) const {
    const double spb = context_->samplesPerBeat;
    if (holdMode_ == kSyncT) return tripletList_.pick(value).beats * spb;
    if (holdMode_ == kSync) return syncList_.pick(value).beats * spb;
    return (value * 990.0 + 25.0) * context_->samplesPerMs;
}

int TQTransientLooper::start() {
    holdPosition_ = 0;
    holdLength_ = 0;
    holding_ = releasing_ = false;
    looper_.start();
    return 1;
}

void TQTransientLooper::updateGlides() {
    stretcher_.updateGlides();
    reverb_.updateGlides();
    looper_.updateGlides();
}

bool TQTransientLooper::triggered(const float* left, int frames) {
    if (triggerMode_ == kActive) return parameterValue(0) > 0.5f;
    bool hit = false;
    const double threshold = parameterValue(0);
    for (int i = 0; i < frames; i += 4) {
        const double a = std::fabs(left[i]);
        envelope_ = a + (envelope_ - a) * coefficient_;
        if (envelope_ > threshold) hit = true;
    }
    return hit;
}

void TQTransientLooper::beginHold() {
    if (effectMode_ == kReverb)
        reverb_.start();
    else if (effectMode_ == kFreeze)
        stretcher_.start();
    else
        looper_.start();
    holding_ = true;
    const double d = holdPosition_ - holdLength_;
    holdPosition_ = triggerMode_ == kActive && std::fabs(d) <= 2.0 ? d : 0.0;
    crossfade_ = 0;
    releasing_ = false;
    holdLength_ = holdFrames(parameterValue(1));
    releasePoint_ =
        static_cast<std::int64_t>(holdLength_ - std::trunc(6.0 * context_->rateRatio * context_->controlPeriodFrames));
}

void TQTransientLooper::runHeld(float* left, float* right, int frames) {
    if (effectMode_ == kFreeze)
        stretcher_.process(left, right, frames);
    else if (effectMode_ == kLooper)
        looper_.process(left, right, frames);
    else
        reverb_.process(left, right, frames);
}

int TQTransientLooper::processPart(float* left, float* right, int n) {
    const bool hit = triggered(left, n);
    if (!holding_ && hit) beginHold();
    const float p2 = parameterValue(2), p3 = parameterValue(3);
    reverb_.setWet(2.4f);
    reverb_.updateGlides();
    reverb_.setParameter(0, 0.2f + 0.8f * p2);
    reverb_.setParameter(1, 1.0f - 0.8f * p2);
    looper_.setParameter(2, p3);
    looper_.loopLengthOverride = static_cast<std::uint32_t>(100.0 + (holdLength_ - 100.0) * 0.5 * p2);
    if (!holding_) return n;

    float* wetL = wetLeft_.data();
    float* wetR = wetRight_.data();
    if (crossfade_ == 1.0 && !releasing_) {
        int m = n;
        // A hold shorter than its fades reaches the release point before the
        // crossfade is full: then it releases at once, never past the block.
        if (holdPosition_ + n >= static_cast<double>(releasePoint_))
            m = static_cast<int>(std::clamp(std::trunc(static_cast<double>(releasePoint_) - holdPosition_), 0.0,
                                            static_cast<double>(n)));
        if (effectMode_ == kReverb) {
            std::copy(left, left + m, wetL);
            std::copy(right, right + m, wetR);
            const bool cut = holdPosition_ > context_->samplesPerBeat * (1.3 - p3);
            reverb_.setParameter(3, cut ? 1.0f : 0.0f);
            reverb_.process(wetL, wetR, m);
            for (int i = 0; i < m; ++i) {
                left[i] = left[i] * (1.0f - p2) + wetL[i] * p2;
                right[i] = right[i] * (1.0f - p2) + wetR[i] * p2;
            }
        } else {
            runHeld(left, right, m);
        }
        if (m < n) {
            releasing_ = true;
            holdPosition_ += m;
            return m;
        }
        holdPosition_ += n;
        return n;
    }
    const double step = releasing_ ? -1.0 / (6.0 * context_->rateRatio * context_->controlPeriodFrames)
                                   : 1.0 / (3.0 * context_->rateRatio * context_->controlPeriodFrames);
    std::copy(left, left + n, wetL);
    std::copy(right, right + n, wetR);
    runHeld(wetL, wetR, n);
    double fade = crossfade_;
    for (int i = 0; i < n; ++i) {
        fade = std::min(fade, 1.0);
        double wl = wetL[i], wr = wetR[i];
        if (effectMode_ == kReverb) {
            wl = wl * p2 + left[i] * (1.0 - p2);
            wr = wr * p2 + right[i] * (1.0 - p2);
        }
        left[i] = static_cast<float>((1.0 - fade) * left[i] + fade * wl);
        right[i] = static_cast<float>((1.0 - fade) * right[i] + fade * wr);
        fade += step;
        if (fade < 0.0) {
            crossfade_ = 0;
            holding_ = releasing_ = false;
            holdPosition_ += i;
            return i + 1;
        }
    }
    crossfade_ = fade >= 1.0 ? 1.0 : fade;
    holdPosition_ += n;
    return n;
}

void TQTransientLooper::process(float* left, float* right, int frames) {
    const int piece = static_cast<int>(wetLeft_.usedLength());
    int done = 0;
    while (done < frames) {
        const int n = std::min(frames - done, piece);
        done += processPart(left + done, right + done, n);
    }
}

}  // namespace mixlo
