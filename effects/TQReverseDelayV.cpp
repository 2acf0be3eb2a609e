// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQReverseDelayV.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/EngineTables.h"
#include "effects/TQSystemInfo.h"

namespace mixlo {

TQReverseDelayV::TQReverseDelayV(int engineId, TQSystemInfo* context) : TQEffect(engineId, 4, context) {
    setName("Reverse Delay");
    const char* names[4] = {"Time Left", "Time Right", "Feedback", "Fade"};
    for (int i = 0; i < 4; ++i) setParameterName(i, names[i]);
    const std::uint32_t slowest = context->framesAtSlowestTempo(6.0);
    for (TQSampleBuffer& line : lines_) line.reserve(slowest);
    updateTempoBuffers(false);
    const float starts[4] = {0.1f, 0.2f, 0.5f, 0.25f};
    for (int i = 0; i < 4; ++i) {
        setDefault(i, starts[i]);
        setParameter(i, starts[i]);
    }
    join(context, this);
}

TQReverseDelayV::~TQReverseDelayV() { leave(context_, this); }

void TQReverseDelayV::updateTempoBuffers(bool) {
    length_ = std::min(static_cast<std::uint32_t>(context_->samplesPerBeat * 6.0f), lines_[0].capacity());
    for (TQSampleBuffer& line : lines_) line.grow(length_);
    if (write_ >= length_) write_ = 0;
    // Delay times follow the tempo; none may exceed the line.
    setParameter(0, parameterValue(0));
    setParameter(1, parameterValue(1));
}

void TQReverseDelayV::setParameter(int index, float value) {
    TQEffect::setParameter(index, value);
    if (index != 0 && index != 1) return;
    const float spb = context_->samplesPerBeat;
    Channel& c = channels_[index];
    switch (c.mode) {
    case 0:
        c.delay = static_cast<std::uint32_t>(straightDivisionList().pick(value).beats * spb);
        break;
    case 1:
        c.delay = static_cast<std::uint32_t>(dottedTripletDivisionList().pick(value).beats * spb);
        break;
    case 2: {
        const float shortest = context_->rateRatio * 88.0f;
        c.delay = static_cast<std::uint32_t>(shortest + value * (spb - shortest));
        break;
    }
    default:
        c.delay = 0;
        break;
    }
    if (length_ > 0) c.delay = std::min(c.delay, length_);
}

void TQReverseDelayV::setParameterMode(int index, std::uint32_t mode) {
    if ((index != 0 && index != 1) || !acceptsMode(index, mode)) return;
    channels_[index].mode = mode;
    setParameter(index, parameterValue(index));
}

std::uint32_t TQReverseDelayV::getParameterMode(int index) const {
    return index == 0 || index == 1 ? channels_[index].mode : 0;
}

std::string TQReverseDelayV::getParameterText(int index, float value) const {
    char text[32];
    if (index == 0 || index == 1) {
        switch (channels_[index].mode) {
        case 0:
            return straightDivisionList().pick(value).name;
        case 1:
            return dottedTripletDivisionList().pick(value).name;
        case 2:
            if (value > 0.99f) return "Off";
            break;
        default:
            return ".";
        }
    } else if (index != 2 && index != 3) {
        return {};
    }
    std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
    return text;
}

// A short segment with a high Fade would give a negative fade (none at all),
// and a one-frame segment a zero one: kept between 1 and half the segment.
std::int32_t TQReverseDelayV::fadeFor(std::int32_t length, float fade) {
    const auto computed = static_cast<std::int32_t>((static_cast<float>(length) / 2.0f - 128.0f) * fade + 64.0f);
    const std::int32_t half = std::max(1, length / 2);
    const std::int32_t least = std::max(1, std::min(64, length / 2));
    return std::clamp(computed, least, half);
}

int TQReverseDelayV::start() {
    feedback_.jump(feedback_.target);
    write_ = 0;
    for (TQSampleBuffer& line : lines_) std::fill(line.data(), line.data() + line.capacity(), 0.0f);
    for (Channel& c : channels_) {
        c.read = 0;
        c.countdown = 0;
        c.fade = 64;
    }
    firstPass_ = true;
    return 1;
}

void TQReverseDelayV::updateGlides() {
    feedback_.target = parameterValue(2);
    feedback_.retarget(context_->glideFactor, -1e-8, 1e-8);
}

float TQReverseDelayV::step(int index, float input) {
    Channel& c = channels_[index];
    if (c.countdown <= 0) {
        const auto delay = static_cast<std::int32_t>(c.delay);
        if (firstPass_ && write_ < c.delay) {
            c.countdown = c.segment = delay - static_cast<std::int32_t>(write_);
            c.read = -1.0;
        } else {
            c.countdown = c.segment = delay;
            c.read = write_;
        }
        // The right channel's fades follow its delay time, not a shortened first segment.
        c.fade = fadeFor(index == 0 ? c.segment : delay, parameterValue(3));
    } else {
        --c.countdown;
    }
    if (c.read < 0) c.read += length_;
    const auto i = std::min(static_cast<std::uint32_t>(c.read), length_ - 1);
    const std::uint32_t j = i + 1 >= length_ ? 0 : i + 1;
    const float* line = lines_[index].data();
    float sample = line[i] + (line[j] - line[i]) * static_cast<float>(c.read - i);
    float g = 1.0f;
    if (c.countdown < c.fade) g = static_cast<float>(c.countdown) / static_cast<float>(c.fade);
    const std::int32_t played = c.segment - c.countdown;
    if (played < c.fade) g = static_cast<float>(played) / static_cast<float>(c.fade);
    sample *= g;
    auto written = static_cast<float>(input - feedback_.current * sample);
    // A repeat fading on silence would sink into subnormal numbers; far below hearing it ends at 0.
    if (std::fabs(written) < 1e-30f) written = 0.0f;
    lines_[index].data()[write_] = std::clamp(written, -1.0f, 1.0f);
    c.read -= 1.0;
    return sample;
}

void TQReverseDelayV::process(float* left, float* right, int frames) {
    if (length_ == 0) return;
    for (int i = 0; i < frames; ++i) {
        feedback_.advance();
        left[i] = step(0, left[i]);
        right[i] = step(1, right[i]);
        if (++write_ >= length_) {
            write_ = 0;
            firstPass_ = false;
        }
    }
}

}  // namespace mixlo
