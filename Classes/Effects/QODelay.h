// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <optional>

#include "Classes/Effects/QOAbstractFX.h"
#include "platform/dsp/effectkit/Echo.h"
#include "platform/dsp/effectkit/RangedParameters.h"

namespace mixlo {

// A stereo echo on the effect kit's echo block (6 s line) with nine numbered
// parameters, each refusing a value outside its range:
//   0 right-channel delay offset, s (0 ... 0.1; 0)
//   1 cross-feedback, 0 each channel feeds itself ... 1 ping-pong (0)
//   2 delay, s (0.01 ... 1; the knob's beat division, see below)
//   3 feedback (0 ... 0.9999; 0.12)
//   4, 5 echo level of the left and right channel (0 ... 1; 0.707107 each)
//   6 damping of the feedback path (0 ... 0.9999; 0.2)
//   7 input gain into the line (0 ... 1; 0.3)
//   8 wet/dry: how much of the echo is added (0 ... 1; 1)
// The knob picks the beat division of the deck's tempo exactly as the echo of
// the effect pack does; the unit keeps the knob and derives the delay from it
// whenever the knob or the tempo changes. Switching off clears the line.
//
// Threads: the knob, tempo and wet/dry are requested on the main thread; the
// parameters and the echo belong to the render thread.
class QODelay : public QOAbstractFX {
    MIXLO_OBJECT(QODelay)
public:
    enum Parameter : std::uint32_t {
        kRightOffset,
        kCrossFeedback,
        kDelay,
        kFeedback,
        kLeftLevel,
        kRightLevel,
        kDamping,
        kInputGain,
        kWetDry,
        kParameterCount
    };
    using Parameters = RangedParameters<kParameterCount>;

    bool initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) override;
    // Same as the knob of parameter 2 (the ID is not used).
    void setParameterValue(float knob) override { setParameterValueForID(knob, kDelay); }
    void setParameterValueForID(float knob, std::uint32_t id);
    float minValueForParamID(std::uint32_t id) const { return kRanges[id < kParameterCount ? id : 0].minimum; }
    float maxValueForParamID(std::uint32_t id) const { return kRanges[id < kParameterCount ? id : 0].maximum; }
    // The delay the knob asks for at the current tempo, in seconds.
    float requestedLibraryValue() const { return requestedDelay_.load(std::memory_order_relaxed); }
    // The delay, s, of a knob and tempo: one beat times the division the knob picks.
    static float delaySeconds(float knob, float bpm);

    // --- Render thread (or while the unit does not render) ---
    float libraryValue(std::uint32_t id) const { return (*parameters_)[id]; }
    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                               const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) override;

private:
    static const std::array<Parameters::Range, kParameterCount> kRanges;
    void configureEcho();

    std::atomic<float> requestedDelay_{0.13f};
    float appliedDelay_ = 0.13f;
    float appliedWetDry_ = 1.0f;
    std::optional<Parameters> parameters_;
    std::optional<Echo> echo_;
};

}  // namespace mixlo
