// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQTapeStopper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/EngineTables.h"
#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {
enum { kSync, kSyncTP, kFree };
enum { kStop, kScratch, kManual };
}  // namespace

TQTapeStopper::TQTapeStopper(int engineId, TQSystemInfo* context) : TQEffect(engineId, 4, context) {
    setName("TapeStopper");
    const char* names[4] = {"Size", "Slow Down", "Down Slope", "Up Slope"};
    for (int i = 0; i < 4; ++i) setParameterName(i, names[i]);
    const std::uint32_t slowest = context->framesAtSlowestTempo(4.0);
    recordLeft_.reserve(slowest);
    recordRight_.reserve(slowest);
    updateTempoBuffers(false);
    const float starts[4] = {0.44f, 0.0f, 0.23f, 0.0f};
    for (int i = 0; i < 4; ++i) setDefault(i, starts[i]);
    setParameter(0, 0.44f);
    setParameter(2, 0.23f);
    setParameter(1, 0.0f);
    setParameter(3, 0.0f);
    join(context, this);
}

TQTapeStopper::~TQTapeStopper() { leave(context_, this); }

void TQTapeStopper::updateTempoBuffers(bool) {
    length_ = std::min(static_cast<std::uint32_t>(context_->samplesPerBeat * 4.0f), recordLeft_.capacity() - 1);
    recordLeft_.grow(length_ + 1);
    recordRight_.grow(length_ + 1);
    recordPosition_ = std::min(recordPosition_, length_);
    readPosition_ = std::min(readPosition_, static_cast<double>(length_ - 1));
}

void TQTapeStopper::setParameterMode(int index, std::uint32_t mode) {
    if (!acceptsMode(index, mode)) return;
    if (index == 0)
        sizeMode_ = mode;
    else if (index == 1)
        stopMode_ = mode;
    else
        return;
    setParameter(index, parameterValue(index));
}

std::uint32_t TQTapeStopper::getParameterMode(int index) const {
    if (index == 0) return sizeMode_;
    if (index == 1) return stopMode_;
    return 0;
}

std::uint32_t TQTapeStopper::periodFor(float value) const {
    switch (sizeMode_) {
    case kSync:
        return static_cast<std::uint32_t>(straightDivisionListWithOff().pick(value).beats * context_->samplesPerBeat);
    case kSyncTP:
        return static_cast<std::uint32_t>(dottedTripletDivisionListWithOff().pick(value).beats *
                                          context_->samplesPerBeat);
    case kFree:
        return static_cast<std::uint32_t>(((1.0f - value) * 490.0f + 10.0f) * context_->samplesPerMs);
    default:
        return 0;
    }
}

std::string TQTapeStopper::getParameterText(int index, float value) const {
    char text[32];
    if (index == 0) {
        if (sizeMode_ == kSync) return straightDivisionListWithOff().pick(value).name;
        if (sizeMode_ == kSyncTP) return dottedTripletDivisionListWithOff().pick(value).name;
        if (sizeMode_ != kFree) return ".";
        const float t = (1.0f - value) * 490.0f + 10.0f;
        std::snprintf(text, sizeof text, "%2.0f ms", static_cast<double>(t));
        return text;
    }
    if (index < 1 || index > 3) return {};
    std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
    return text;
}

void TQTapeStopper::restart() {
    periodPosition_ = 0;
    recordPosition_ = 0;
    readPosition_ = 0;
    speed_ = 1.0;
    speedingUp_ = false;
}

int TQTapeStopper::start() {
    restart();
    previousIn_[0] = previousIn_[1] = previousOut_[0] = previousOut_[1] = 0;
    period_ = periodFor(parameterValue(0));
    firstPass_ = true;
    std::fill(recordLeft_.data(), recordLeft_.data() + recordLeft_.capacity(), 0.0f);
    std::fill(recordRight_.data(), recordRight_.data() + recordRight_.capacity(), 0.0f);
    return 1;
}

void TQTapeStopper::process(float* left, float* right, int frames) {
    const std::uint32_t s = periodFor(parameterValue(0));
    const std::uint32_t n = length_;
    const double slowDown = parameterValue(1);
    const double step = (0.025 + 15.975 * slowDown * slowDown) / context_->samplesPerBeat;
    const double floor = stopMode_ == kStop ? 0.0 : -1.0;
    float* recL = recordLeft_.data();
    float* recR = recordRight_.data();
    for (int i = 0; i < frames; ++i) {
        if (recordPosition_ < n) {
            recL[recordPosition_] = left[i];
            recR[recordPosition_] = right[i];
            ++recordPosition_;
        }
        double gain = 1.0;
        if (period_ == 0) {
            if (s != 0) period_ = s;
            if (readPosition_ >= n) {
                left[i] = right[i] = 0.0f;
                if (s != 0) restart();
                continue;
            }
            if (readPosition_ > n - 64.0)
                gain = 1.0 - (static_cast<double>(static_cast<int>(readPosition_)) - (n - 64.0)) / 64.0;
        }
        // Reads hold the last recorded frame rather than run ahead of the recording.
        const double read = std::min(readPosition_, static_cast<double>(std::max(recordPosition_, 1u) - 1));
        const auto k = std::min(static_cast<std::uint32_t>(read), n - 1);
        const std::uint32_t next = k + 1 < n ? k + 1 : 0;
        const auto f = static_cast<float>(read - k);
        left[i] = recL[k] + f * (recL[next] - recL[k]);
        right[i] = recR[k] + f * (recR[next] - recR[k]);

        const double v = speed_;
        const double slope = speedingUp_ ? parameterValue(3) : parameterValue(2);
        double advance;
        if (stopMode_ == kManual) {
            advance = slowDown;
        } else if (slope > 0.5) {
            advance = v + 2.0 * (slope - 0.5) * (v * v * v - v);
        } else {
            const double k3 = 1.0 - (1.0 - v) * (1.0 - v) * (1.0 - v);
            advance = k3 + 2.0 * slope * (v - k3);
        }
        readPosition_ += advance;
        speed_ += speedingUp_ ? step : -step;
        if (speed_ < floor) {
            speed_ = floor;
            if (stopMode_ != kStop) speedingUp_ = true;
        } else if (speed_ > 1.0) {
            speedingUp_ = false;
        }
        if (readPosition_ >= n) {
            readPosition_ = n - 1;
            speedingUp_ = false;
            speed_ = -0.25;
        } else if (readPosition_ < 0) {
            readPosition_ = 0;
            speedingUp_ = true;
            speed_ = 0.25;
        }
        if (period_ != 0 && periodPosition_ > period_ - 64)
            gain *= 1.0 - (static_cast<double>(periodPosition_) - (static_cast<double>(period_) - 64.0)) / 64.0;
        if (periodPosition_ <= 63 && !firstPass_) gain *= periodPosition_ / 64.0;
        left[i] = static_cast<float>(left[i] * gain);
        right[i] = static_cast<float>(right[i] * gain);
        if (period_ != 0 && ++periodPosition_ >= period_) {
            period_ = s;
            restart();
            firstPass_ = false;
        }
    }
    float* io[2] = {left, right};
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i) {
            const double x = io[c][i];
            auto y = static_cast<float>((x - previousIn_[c]) + 0.998 * previousOut_[c]);
            // On silence the blocker's output decays by 0.998 a frame into
            // subnormal numbers within a second; far below hearing it ends at 0.
            if (std::fabs(y) < 1e-30f) y = 0.0f;
            previousIn_[c] = io[c][i];
            previousOut_[c] = y;
            io[c][i] = y;
        }
}

}  // namespace mixlo
