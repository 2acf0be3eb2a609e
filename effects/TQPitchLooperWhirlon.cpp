// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQPitchLooperWhirlon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/EngineTables.h"
#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {

constexpr int kPatterns = 32;
// Semitones of steps 1..8; patterns 13..25 are 0..12 negated.
constexpr int kBasePatterns[13][8] = {
    {1, 2, 4, 5, 6, 7, 8, 9},      {1, 2, 3, 2, 3, 4, 3, 4},        {2, 4, 6, 8, 10, 12, 14, 16},
    {3, 6, 9, 12, 15, 18, 21, 24}, {4, 8, 12, 16, 20, 16, 12, 8},   {5, 10, 15, 20, 25, 20, 15, 10},
    {5, 10, 15, 10, 5, 0, 5, 10},  {7, 14, 21, 28, 35, 42, 49, 56}, {7, 14, 21, 14, 7, 0, 7, 14},
    {12, 11, 9, 8, 7, 6, 5, 4},    {8, 7, 6, 5, 4, 3, 2, 1},        {3, 5, 6, 7, 10, 7, 6, 5},
    {0, 3, 3, 5, 5, 6, 7, 6},
};
constexpr int kLastPatterns[6][8] = {
    {12, 0, -12, 0, 12, 0, -12, 0}, {1, -1, 2, -2, 3, -3, 4, -4}, {2, -2, 4, -4, 6, -6, 8, -8},
    {3, -3, 6, -6, 9, -9, 12, -12}, {0, 0, 12, 6, 0, 0, 12, 12},  {0, 0, 12, 12, 0, 12, 0, 12},
};

int semitones(int pattern, int step) {
    int column = (step - 1) & 7;
    if (pattern < 13) return kBasePatterns[pattern][column];
    if (pattern < 26) return -kBasePatterns[pattern - 13][column];
    return kLastPatterns[pattern - 26][column];
}

int patternOf(float value) {
    return std::clamp(static_cast<int>(std::max(value, 0.0f) * 31.0f + 0.5f), 0, kPatterns - 1);
}

}  // namespace

TQPitchLooperWhirlon::TQPitchLooperWhirlon(int engineId, TQSystemInfo* context) : TQEffect(engineId, 4, context) {
    setName("PitchLooper");
    const char* names[4] = {"Size", "Pitch", "Trigger", "Decay"};
    for (int i = 0; i < 4; ++i) setParameterName(i, names[i]);
    const std::uint32_t slowest = context->framesAtSlowestTempo(3.0);
    recordLeft_.reserve(slowest);
    recordRight_.reserve(slowest);
    initState();
    updateTempoBuffers(false);
    const float starts[4] = {0.5f, 0.5f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i) setDefault(i, starts[i]);
    setParameter(0, 0.5f);
    setParameter(1, 0.5f);
    setParameter(3, 1.0f);
    join(context, this);
}

TQPitchLooperWhirlon::~TQPitchLooperWhirlon() { leave(context_, this); }

void TQPitchLooperWhirlon::initState() {
    loopLength_ = targetLength_ = 400;
    write_ = 0;
    step_ = 0;
}

void TQPitchLooperWhirlon::updateTempoBuffers(bool) {
    capacity_ = std::min(static_cast<std::uint32_t>(3.0f * context_->samplesPerBeat), recordLeft_.capacity());
    recordLeft_.grow(capacity_);
    recordRight_.grow(capacity_);
    if (write_ >= capacity_) write_ = 0;
    player_.fadeLength = static_cast<std::uint32_t>(44.0f * context_->rateRatio);
    player_.fadeStep = 1.0f / static_cast<float>(player_.fadeLength);
    player_.left = recordLeft_.data();
    player_.right = recordRight_.data();
    player_.playLength = capacity_;
}

void TQPitchLooperWhirlon::setParameter(int index, float value) {
    if (index == 2) {
        // Only a rising edge through 0.5 asks for a new recording.
        if (lastTrigger_ != value && lastTrigger_ < 0.5f && value >= 0.5f) requested_ = true;
        lastTrigger_ = value;
    }
    TQEffect::setParameter(index, value);
    if (index == 0) {
        const float spb = context_->samplesPerBeat;
        const float v = std::clamp(value, 0.0f, 1.0f);
        if (sizeMode_ == 2) {
            const float shortest = 88.0f * context_->rateRatio;
            targetLength_ = static_cast<std::uint32_t>(shortest + v * (spb - shortest));
        } else {
            const DivisionList& list = sizeMode_ == 1 ? dottedTripletDivisionList() : straightDivisionList();
            targetLength_ = static_cast<std::uint32_t>(list.pick(v).beats * spb);
        }
        // The loop plays from the record buffers: never longer than they are.
        targetLength_ = std::clamp(targetLength_, 1u, std::max(capacity_, 1u));
    } else if (index == 1) {
        pattern_ = patternOf(value);
    }
}

void TQPitchLooperWhirlon::setParameterMode(int index, std::uint32_t mode) {
    if (!acceptsMode(index, mode)) return;
    if (index == 0)
        sizeMode_ = mode;
    else if (index == 1)
        pitchMode_ = mode;
    else if (index == 3) {
        decayMode_ = mode;
        if (mode == 0) gain_ = 1.0f;
    } else {
        return;
    }
    setParameter(index, parameterValue(index));
}

std::uint32_t TQPitchLooperWhirlon::getParameterMode(int index) const {
    if (index == 0) return sizeMode_;
    if (index == 1) return pitchMode_;
    if (index == 3) return decayMode_;
    return 0;
}

std::string TQPitchLooperWhirlon::getParameterText(int index, float value) const {
    char text[32];
    switch (index) {
    case 0:
        if (sizeMode_ == 2) {
            if (value > 0.99f) return "Off";
            std::snprintf(text, sizeof text, "%3.2f %%", static_cast<double>(value * 100.0f));
            return text;
        }
        return (sizeMode_ == 1 ? dottedTripletDivisionList() : straightDivisionList()).pick(value).name;
    case 1:
        std::snprintf(text, sizeof text, "var:%d", patternOf(value));
        return text;
    case 2:
        return value >= 0.5f ? "On" : "Off";
    case 3:
        std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
        return text;
    default:
        return {};
    }
}

double TQPitchLooperWhirlon::stepRate(int step) const {
    return context_->semitoneRatio(static_cast<float>(semitones(pattern_, step)));
}

int TQPitchLooperWhirlon::start() {
    // A synced length follows the tempo of each switch-on.
    setParameter(0, parameterValue(0));
    step_ = 1;
    write_ = 0;
    loopLength_ = targetLength_;
    played_ = 0;
    requested_ = false;
    lastTrigger_ = parameterValue(2);
    player_.playRate = 1.0;
    player_.playPosition = 0;
    player_.fadeGain = 0;
    player_.fadingOut = false;
    player_.playLength = loopLength_;
    recording_ = true;
    gain_ = 1.0f;
    counter_ = 0;
    return 1;
}

void TQPitchLooperWhirlon::render(float* left, float* right, int frames) {
    if (frames > 0) player_.play(left, right, frames);
}

void TQPitchLooperWhirlon::loopBoundary(const float* left, const float* right, int from, int frames) {
    switch (decayMode_) {
    case 1:
        gain_ = 1.0f - gain_;
        break;
    case 2:
        if (++counter_ == 3)
            gain_ = 0.0f, counter_ = 0;
        else
            gain_ = 1.0f;
        break;
    case 3:
        gain_ = counter_ == 0 ? 0.0f : 1.0f;
        if (++counter_ == 3) counter_ = 0;
        break;
    case 4:
        ++counter_;
        if (counter_ == 4)
            gain_ = 1.0f, counter_ = 0;
        else
            gain_ = counter_ == 3 ? 1.0f : 0.0f;
        break;
    default:
        break;
    }
    loopLength_ = targetLength_;
    player_.playPosition = 0;
    player_.fadeGain = 0;
    player_.fadingOut = false;
    player_.playLength = loopLength_;
    played_ = 0;
    if (!requested_) {
        step_ = step_ % 8 + 1;
        player_.playRate = stepRate(step_);
        return;
    }
    requested_ = false;
    recording_ = true;
    write_ = 0;
    for (int i = from; i < frames && recording_; ++i) {
        recordLeft_.data()[write_] = left[i];
        recordRight_.data()[write_] = right[i];
        if (++write_ + 1 >= capacity_) recording_ = false;
    }
    player_.playRate = 1.0;
    step_ = 1;
}

void TQPitchLooperWhirlon::process(float* left, float* right, int frames) {
    if (frames <= 0) return;
    const std::int64_t l = loopLength_;
    if (requested_ && recording_ && write_ < loopLength_) requested_ = false;
    for (int i = 0; i < frames && recording_; ++i) {
        recordLeft_.data()[write_] = left[i];
        recordRight_.data()[write_] = right[i];
        if (++write_ + 1 >= capacity_) recording_ = false;
    }
    const auto fadePoint = static_cast<std::int64_t>(static_cast<float>(l) - 44.0f * context_->rateRatio);
    const auto gate = static_cast<std::int64_t>(parameterValue(3) * static_cast<float>(fadePoint - 176) + 176.0f);
    const std::int64_t played = played_;
    if (pitchMode_ == 1 && (!recording_ || step_ >= 2) && played < gate) {
        double fraction = static_cast<double>(played) / static_cast<double>(gate);
        double from = stepRate(step_), to = stepRate(step_ % 8 + 1);
        player_.playRate = from + fraction * (to - from);
    }
    if (played >= gate) player_.fadingOut = true;
    const std::int64_t n = frames;
    if (played + n < fadePoint) {
        render(left, right, frames);
        played_ += static_cast<std::uint32_t>(frames);
    } else if (played + n < l) {
        auto before = static_cast<int>(std::max<std::int64_t>(0, fadePoint - played));
        render(left, right, before);
        player_.fadingOut = true;
        render(left + before, right + before, frames - before);
        played_ += static_cast<std::uint32_t>(frames);
    } else {
        auto r = static_cast<int>(std::max<std::int64_t>(0, l - played));
        auto before = static_cast<int>(std::clamp<std::int64_t>(fadePoint - played, 0, r));
        render(left, right, before);
        player_.fadingOut = true;
        render(left + before, right + before, r - before);
        for (int i = 0; i < r; ++i) left[i] *= gain_, right[i] *= gain_;
        loopBoundary(left, right, r, frames);
        render(left + r, right + r, frames - r);
        for (int i = r; i < frames; ++i) left[i] *= gain_, right[i] *= gain_;
        played_ = static_cast<std::uint32_t>(frames - r);
        return;
    }
    for (int i = 0; i < frames; ++i) left[i] *= gain_, right[i] *= gain_;
}

}  // namespace mixlo
