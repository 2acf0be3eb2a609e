// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/audio/AudioTypes.h"

namespace mixlo {

// Supplies a converter's input: fills `buffer` (input format) with up to
// *numFrames frames and sets *numFrames to what was delivered.
class QOAudioInputDataDelegate {
public:
    virtual ~QOAudioInputDataDelegate() = default;
    virtual bool provideAudioInputIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) = 0;
};

// A pulled sample-rate converter between a reader's decoder and its caller.
class QOSampleRateConversion {
public:
    virtual ~QOSampleRateConversion() = default;
    // Delivers exactly *numFrames output frames into `buffer`, pulling input
    // from the delegate; input the delegate cannot give counts as silence.
    virtual bool convertIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) = 0;
    // Output rate over input rate.
    virtual float resamplingRateRatio() const = 0;
    // Drops filter history and buffered input; a reader calls it on every seek
    // so that no audio from before the seek leaks into the new position.
    virtual void reset() = 0;
};

}  // namespace mixlo
