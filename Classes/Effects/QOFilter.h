// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Classes/MXAudioUnits/MXAbstractProcessingUnit.h"
#include "platform/dsp/effectkit/SweptFilter.h"

namespace mixlo {

// A deck's filter knob: 0 full low-pass (300 Hz), 0.5 off, 1 full high-pass
// (12 kHz). Both filters run in every block on copies of the input, so each
// keeps its state, but only the active side is heard: the low-pass below the
// centre, the high-pass above it, neither at exactly 0.5, where the buffer
// passes bit for bit. Entering, leaving or crossing the centre crossfades over
// one block; a cutoff change glides across one block.
//
// The position and the switch are requested on the main thread (atomics,
// read once per block); the filters belong to the render thread.
class QOFilter : public MXAbstractProcessingUnit {
    MIXLO_OBJECT(QOFilter)
public:
    QOFilter(const StreamFormat& format = StreamFormat::renderChain(),
             std::uint32_t maxFramesToRender = kMaxFramesPerSlice);

    // A position that is not finite is ignored; others are kept within 0 ... 1.
    void setParameterValue(float position);
    float parameterValue() const { return requested_.load(std::memory_order_relaxed); }
    void setEnabled(bool enabled) { enabled_.store(enabled, std::memory_order_relaxed); }
    bool enabled() const { return enabled_.load(std::memory_order_relaxed); }

    // --- Render thread ---
    // Sets bit 0x40 of the render-process flags while a side is heard.
    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                               const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) override;

private:
    enum class Side { None, LowPass, HighPass };
    void apply(float position);

    std::atomic<float> requested_{0.5f};
    std::atomic<bool> enabled_{true};
    // Render thread.
    float applied_ = 0.5f;
    Side side_ = Side::None;
    double lowPassCutoff_ = 0.0, highPassCutoff_ = 0.0;
    SweptFilter lowPass_;
    SweptFilter highPass_;
    std::vector<float> scratch_;  // two channels of each filter's copy
};

}  // namespace mixlo
