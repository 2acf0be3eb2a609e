// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/JackFrameClock.h"

#include <cmath>

namespace mixlo {

JackFrameClock& JackFrameClock::shared() {
    static JackFrameClock clock;
    return clock;
}

JackFrameClock::Line JackFrameClock::update(jack_nframes_t cycleFrame, std::uint64_t cycleHostTime, double sampleRate) {
    const double nominal = 1e9 / sampleRate;
    // The rate over the points kept: the oldest to now.
    const Point& newest = points_[(nextPoint_ + kPoints - 1) % kPoints];
    if (pointCount_ == 0 || cycleFrame - newest.frame >= kStepFrames) {
        points_[nextPoint_] = {cycleFrame, cycleHostTime};
        nextPoint_ = (nextPoint_ + 1) % kPoints;
        if (pointCount_ < kPoints) ++pointCount_;
    }
    double rate = nominal;
    if (pointCount_ > 1) {
        const Point& oldest = points_[pointCount_ < kPoints ? 0 : nextPoint_];
        const auto frames = static_cast<double>(cycleFrame - oldest.frame);
        const double ns = static_cast<double>(cycleHostTime) - static_cast<double>(oldest.hostTime);
        // A server that stalled for a long time, or a clock that jumped, is not a rate.
        if (frames > 0 && ns > 0 && std::fabs(ns / frames / nominal - 1) < 0.1) rate = ns / frames;
    }
    const bool kept = line_.nsPerFrame > 0;
    const double off = kept ? static_cast<double>(cycleHostTime) - static_cast<double>(line_.hostTimeOf(cycleFrame))
                            : 0;
    if (!kept || std::fabs(off) > kToleranceNs) {
        line_ = {cycleFrame, cycleHostTime, rate};
        published_.store(line_);
    }
    return line_;
}

void JackFrameClock::reset() {
    line_ = {};
    pointCount_ = 0;
    nextPoint_ = 0;
    published_.store(line_);
}

std::optional<JackFrameClock::Line> JackFrameClock::line() const {
    const std::optional<Line> line = published_.load();
    if (!line || !(line->nsPerFrame > 0)) return std::nullopt;
    return line;
}

}  // namespace mixlo
