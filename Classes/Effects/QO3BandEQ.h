// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "Classes/MXAudioUnits/MXAbstractProcessingUnit.h"
#include "platform/dsp/effectkit/Biquad.h"

namespace mixlo {

// A deck's three-band equaliser: a low shelf at 264 Hz, a peak at 1 kHz
// (quality 0.5) and a high shelf at 3300 Hz (quality 1), each with a gain of
// -24 ... +24 dB (parameter IDs 0, 1, 2).
//
// A gain change glides across one block. A band at exactly 0 dB is not run:
// its last block glides to the transparent filter, then the band stops and
// its state is cleared, so a deck with every band at 0 dB passes bit for bit;
// a band leaving 0 dB starts from rest and glides in.
//
// Gains are requested on the main thread (atomics, read once per block);
// the filters belong to the render thread.
class QO3BandEQ : public MXAbstractProcessingUnit {
    MIXLO_OBJECT(QO3BandEQ)
public:
    static constexpr float kMinGain = -24.0f;
    static constexpr float kMaxGain = 24.0f;

    QO3BandEQ(const StreamFormat& format = StreamFormat::renderChain(),
              std::uint32_t maxFramesToRender = kMaxFramesPerSlice);

    // A gain outside -24 ... +24 dB, or not finite, is refused: the band keeps its gain.
    void setParameterValue(float gainDb, std::uint32_t forID);
    float parameterValue(std::uint32_t forID) const;
    static float minValueForParamID(std::uint32_t) { return kMinGain; }
    static float maxValueForParamID(std::uint32_t) { return kMaxGain; }
    void setLowGain(float gainDb) { setParameterValue(gainDb, 0); }
    float lowGain() const { return parameterValue(0); }
    void setCenterGain(float gainDb) { setParameterValue(gainDb, 1); }
    float centerGain() const { return parameterValue(1); }
    void setHighGain(float gainDb) { setParameterValue(gainDb, 2); }
    float highGain() const { return parameterValue(2); }
    // The bands' bypass: the buffer passes unchanged while it is on.
    void setBypass(bool bypass) { bypass_.store(bypass, std::memory_order_relaxed); }
    bool bypass() const { return bypass_.load(std::memory_order_relaxed); }
    // Accepted and ignored: the bands' shapes are fixed.
    void setPresetValue(std::int32_t) {}
    void setTypeValue(std::int32_t) {}

    // --- Render thread ---
    std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                               const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) override;

private:
    enum class Shape { LowShelf, Peak, HighShelf };
    struct Band {
        Shape shape;
        double frequency;
        double quality;
        std::atomic<float> requested{0.0f};
        // Render thread.
        bool running = false;
        float designedGain = 0.0f;
        BiquadCoefficients designed;
        StereoBiquad filter;
    };
    void renderBand(Band& band, AudioBufferList* buffer, std::uint32_t numFrames);

    std::array<Band, 3> bands_;
    std::atomic<bool> bypass_{false};
};

}  // namespace mixlo
