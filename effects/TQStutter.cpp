// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQStutter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/EngineTables.h"
#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {
enum { kSync, kSyncT, kFree, kSyncX, kSyncTP, kSyncPPQ };
enum { kNormal, kRhythm1, kShuffle, kSwingSoft, kSwingHard };

float tail(float x) { return (0.95f - x) * 20.0f + 1.0f; }
}  // namespace

TQStutter::TQStutter(int engineId, TQSystemInfo* context) : TQEffect(engineId, 4, context) {
    setName("Stutter");
    const char* names[4] = {"Size", "Decay", "Shape", "Pan"};
    const float starts[4] = {0.5f, 1.0f, 0.0f, 0.3f};
    for (int i = 0; i < 4; ++i) {
        setParameterName(i, names[i]);
        setDefault(i, starts[i]);
        setParameter(i, starts[i]);
    }
}

float TQStutter::envelope(float x, float s) {
    const float y = 1.0f - x;
    const float d = y <= 0.95f ? y * 1.05263f : (0.95f - y) * 20.0f + 1.0f;
    const float sine = std::sin(3.1415927f * x);
    const float g = x < 0.05f ? 20.0f * x : x <= 0.95f ? 1.0f : tail(x);
    const float r = x <= 0.95f ? x * 1.05263f : tail(x);
    if (s < 0.33333333333f) return d + (sine - d) * 3.0f * s;
    if (s < 0.6666666666f) return sine + (g - sine) * 3.0f * (s - 0.3333f);
    return g + (r - g) * 3.0f * (s - 0.6666f);
}

float TQStutter::baseLength(float value) const {
    const float spb = context_->samplesPerBeat;
    switch (sizeMode_) {
    case kSync:
    case kSyncX:
        return static_cast<float>(straightDivisionList().pick(value).beats * spb);
    case kSyncT:
        return static_cast<float>(tripletDivisionList().pick(value).beats * spb);
    case kFree:
        return std::trunc((3.0f + 497.0f * (1.0f - value)) * context_->samplesPerMs);
    case kSyncTP:
    case kSyncPPQ:
        return static_cast<float>(dottedTripletDivisionList().pick(value).beats * spb);
    default:
        return 0;
    }
}

void TQStutter::setParameter(int index, float value) {
    TQEffect::setParameter(index, value);
    if (index == 1)
        decay_ = 0.15f + 0.85f * value;
    else if (index == 2)
        shape_.target = value;
    else if (index == 3)
        pan_.target = 1.0 - value;
}

void TQStutter::setParameterMode(int index, std::uint32_t mode) {
    if (!acceptsMode(index, mode)) return;
    if (index == 0) {
        sizeMode_ = mode;
        setParameter(0, parameterValue(0));
    } else if (index == 1) {
        rhythmMode_ = mode;
    }
}

std::uint32_t TQStutter::getParameterMode(int index) const {
    if (index == 0) return sizeMode_;
    if (index == 1) return rhythmMode_;
    return 0;
}

std::string TQStutter::getParameterText(int index, float value) const {
    char text[32];
    if (index == 0) {
        switch (sizeMode_) {
        case kSync:
        case kSyncX:
            return straightDivisionList().pick(value).name;
        case kSyncT:
            return tripletDivisionList().pick(value).name;
        case kSyncTP:
        case kSyncPPQ:
            return dottedTripletDivisionList().pick(value).name;
        case kFree: {
            const float ms = 3.0f + 497.0f * (1.0f - value);
            if (ms >= 1000.0f)
                std::snprintf(text, sizeof text, "%2.2f s", static_cast<double>(ms * 0.001f));
            else
                std::snprintf(text, sizeof text, "%2.0f ms", static_cast<double>(ms));
            return text;
        }
        default:
            return ".";
        }
    }
    if (index < 1 || index > 3) return {};
    std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
    return text;
}

// The segment length for the rhythm counter of the segment playing.
float TQStutter::rhythmLength(float base, int counter) const {
    switch (rhythmMode_) {
    case kRhythm1:
        return counter != 0 ? base / 2 : base;
    case kShuffle:
        return counter == 0 ? base / 2 : 1.5f * base;
    case kSwingSoft:
        return counter == 0 ? 0.8f * base : 1.2f * base;
    case kSwingHard:
        return counter == 0 ? 0.6666667f * base : 1.3333334f * base;
    default:
        return base;
    }
}

int TQStutter::start() {
    segmentPosition_ = 0;
    envelopeIndex_ = 0;
    side_ = false;
    counter_ = 1;
    base_ = baseLength(parameterValue(0));
    segmentLength_ = rhythmLength(base_, counter_);
    envelopeLength_ = static_cast<std::uint32_t>(std::max(decay_ * (segmentLength_ - 128.0f) + 128.0f, 1.0f));
    inverseEnvelope_ = 1.0f / static_cast<float>(envelopeLength_);
    shape_.jump(shape_.target);
    pan_.jump(pan_.target);
    clock_ = 0;
    clockCount_ = 0;
    smoothed_[0] = smoothed_[1] = 1.0;
    return 1;
}

void TQStutter::updateGlides() {
    shape_.retarget(context_->glideFactor, -1e-8, 1e-8);
    pan_.retarget(context_->glideFactor, -1e-8, 1e-8);
}

void TQStutter::newSegment() {
    envelopeIndex_ = 0;
    segmentPosition_ -= segmentLength_;
    side_ = !side_;
    const float base = baseLength(parameterValue(0));
    if (base != base_) {
        bool take = true;
        if (sizeMode_ == kSyncX) {
            if (base <= base_) {
                take = !(rhythmMode_ >= kShuffle && counter_ == 0);
            } else {
                const auto k = static_cast<std::uint64_t>(2.0 * base / (context_->samplesPerBeat * 0.03125));
                take = k == 0 || clockCount_ % k == 0;
            }
        }
        if (take) {
            base_ = base;
            segmentPosition_ = static_cast<float>(clock_);
            counter_ = rhythmMode_ == kRhythm1 ? 2 : 0;
        }
    }
    const int previous = counter_;
    switch (rhythmMode_) {
    case kRhythm1:
        counter_ = previous < 2 ? previous + 1 : 0;
        segmentLength_ = previous < 2 ? base_ / 2 : base_;
        break;
    case kShuffle:
        counter_ = 1 - previous;
        segmentLength_ = previous == 1 ? base_ / 2 : 1.5f * base_;
        break;
    case kSwingSoft:
        counter_ = 1 - previous;
        segmentLength_ = previous == 1 ? 0.8f * base_ : 1.2f * base_;
        break;
    case kSwingHard:
        counter_ = 1 - previous;
        segmentLength_ = previous == 1 ? 0.6666667f * base_ : 1.3333334f * base_;
        break;
    default:
        segmentLength_ = base_;
        break;
    }
    envelopeLength_ = static_cast<std::uint32_t>(std::max(decay_ * (segmentLength_ - 128.0f) + 128.0f, 1.0f));
    inverseEnvelope_ = 1.0f / static_cast<float>(envelopeLength_);
    shape_.jump(shape_.target);
}

void TQStutter::process(float* left, float* right, int frames) {
    if (sizeMode_ == kSyncPPQ) {
        processPpq(left, right, frames);
        return;
    }
    const double step = context_->samplesPerBeat * 0.03125;
    for (int i = 0; i < frames; ++i) {
        if (envelopeIndex_ < envelopeLength_) {
            const float x = static_cast<float>(envelopeIndex_) * inverseEnvelope_;
            const float e = envelope(x, static_cast<float>(shape_.advance()));
            const auto pan = static_cast<float>(pan_.advance());
            left[i] *= e * (side_ ? pan : 1.0f);
            right[i] *= e * (side_ ? 1.0f : pan);
        } else {
            left[i] = right[i] = 0.0f;
            if (sizeMode_ != kSyncX) segmentLength_ = rhythmLength(baseLength(parameterValue(0)), counter_);
        }
        ++envelopeIndex_;
        if (++clock_ >= step) {
            clock_ -= step;
            ++clockCount_;
        }
        segmentPosition_ += 1.0f;
        if (segmentPosition_ >= segmentLength_) newSegment();
    }
}

void TQStutter::processPpq(float* left, float* right, int frames) {
    const double spb = context_->samplesPerBeat;
    const double b = std::max(std::trunc(dottedTripletDivisionList().pick(parameterValue(0)).beats * spb), 1.0);
    double beat = context_->beatPosition;
    const float stretch = 1.0f + 4.0f * (1.0f - decay_);
    for (int i = 0; i < frames; ++i, beat += 1.0 / spb) {
        const double q = beat * spb / b;
        auto u = static_cast<std::int64_t>(std::floor(q));
        auto f = static_cast<float>(q - static_cast<double>(u));
        const bool even = u % 2 == 0;
        switch (rhythmMode_) {
        case kRhythm1:
            if (even && f >= 0.5f)
                f = (f - 0.5f) * 2.0f;
            else if (even)
                f *= 2.0f;
            break;
        case kShuffle:
            if (even)
                f *= 0.666f;
            else if (f < 0.5f)
                f = 0.666f + 0.666f * f, --u;
            else
                f = (f - 0.5f) * 2.0f;
            break;
        case kSwingSoft:
            if (even)
                f *= 0.83f;
            else if (f < 0.2f)
                f = 0.83f + 0.85f * f, --u;
            else
                f = (f - 0.2f) * 1.25f;
            break;
        case kSwingHard:
            if (even)
                f *= 0.75f;
            else if (f < 0.3333f)
                f = 0.75f + 0.75f * f, --u;
            else
                f = (f - 0.333333f) * 1.5f;
            break;
        default:
            break;
        }
        const float x = f * stretch;
        const float e = x > 1.0f ? 0.0f : envelope(x, static_cast<float>(shape_.advance()));
        const auto pan = static_cast<float>(pan_.advance());
        const bool evenSegment = u % 2 == 0;
        const float factorLeft = evenSegment ? 1.0f : pan, factorRight = evenSegment ? pan : 1.0f;
        smoothed_[0] = 0.1 * e * factorLeft + 0.8999999761581421 * smoothed_[0];
        smoothed_[1] = 0.1 * e * factorRight + 0.8999999761581421 * smoothed_[1];
        left[i] = static_cast<float>(left[i] * smoothed_[0]);
        right[i] = static_cast<float>(right[i] * smoothed_[1]);
    }
}

}  // namespace mixlo
