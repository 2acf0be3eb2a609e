// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <jack/types.h>

#include <array>
#include <cstdint>
#include <optional>

#include "platform/runtime/SequenceLocked.h"

namespace mixlo {

// The host time of a JACK server's frames as one straight line, kept by the
// engine's process thread and read by whoever turns host times back into
// frames (timed MIDI). The server's frames may drift from the host clock (a
// loaded dummy driver falls behind in bursts), and the server's own estimate
// of a cycle's time bends every cycle. Work that is planned in host time
// from the sound's position and then placed on frames lands on the frames
// of that sound only when both conversions use the same line: this one
// moves only when the frames leave it by more than kToleranceNs, and then
// takes the rate seen over the last seconds.
class JackFrameClock {
public:
    static constexpr double kToleranceNs = 500'000;

    struct Line {
        jack_nframes_t frame = 0;
        std::uint64_t hostTime = 0;  // hostTimeNanoseconds() of `frame`
        double nsPerFrame = 0;

        std::uint64_t hostTimeOf(jack_nframes_t f) const {
            const auto frames = static_cast<double>(static_cast<std::int32_t>(f - frame));
            return static_cast<std::uint64_t>(static_cast<double>(hostTime) + frames * nsPerFrame);
        }
        jack_nframes_t frameOf(std::uint64_t ns) const {
            const double frames = (static_cast<double>(ns) - static_cast<double>(hostTime)) / nsPerFrame;
            return frame + static_cast<jack_nframes_t>(static_cast<std::int64_t>(frames + (frames < 0 ? -0.5 : 0.5)));
        }
    };

    // The one the engine's JACK client keeps (one engine client at a time).
    static JackFrameClock& shared();

    // Process thread, once per cycle: the cycle's first frame, the host time
    // the server gives it, and the nominal sample rate. No lock, allocation
    // or log. Answers the line to use for this cycle.
    Line update(jack_nframes_t cycleFrame, std::uint64_t cycleHostTime, double sampleRate);
    // While no process thread runs (before it starts, after it stops): no line is kept.
    void reset();
    // Any thread: the line, while one is kept.
    std::optional<Line> line() const;

private:
    // Points of the recent past, one every kStepFrames, for the rate.
    static constexpr std::uint32_t kStepFrames = 16384;
    static constexpr std::size_t kPoints = 16;
    struct Point {
        jack_nframes_t frame = 0;
        std::uint64_t hostTime = 0;
    };

    SequenceLocked<Line> published_;
    // Process thread.
    Line line_;
    std::array<Point, kPoints> points_{};
    std::size_t pointCount_ = 0;
    std::size_t nextPoint_ = 0;
};

}  // namespace mixlo
