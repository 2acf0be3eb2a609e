// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "platform/audio/AudioUnit.h"
#include "platform/dsp/effectkit/Reverb.h"

namespace mixlo {

// The platform's reverb effect unit ("aufx"/"rvtk"/"appl"): one stereo
// input bus, one stereo output bus, the effect kit's reverb tank with a fixed
// tuning (room 0.84, damping 0.2, full width, the dry signal at unity and
// the tank at unity beside it). It has no parameters.
//
// Threads: set up on the main thread; rendered (and reset) on the render thread.
class ReverbUnit : public AudioUnit {
    MIXLO_OBJECT(ReverbUnit)
public:
    static AudioUnitDescription kindDescription() { return {"aufx", "rvtk", "appl"}; }

    ReverbUnit();

    // Clears the tail (render-safe; no effect before initialisation).
    void reset() override;

protected:
    AudioStatus didInitialize() override;
    AudioStatus renderOutput(std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp, std::uint32_t outputBus,
                             std::uint32_t frames, AudioBufferList* data) override;
    // Stereo only, the same format on both sides.
    bool acceptsFormat(AudioUnitScope scope, std::uint32_t element, const StreamFormat& format) const override;

private:
    std::optional<Reverb> reverb_;
};

}  // namespace mixlo
