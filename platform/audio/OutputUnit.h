// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

#include "platform/audio/AudioUnit.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// The unit a device plays: input bus 0 carries the engine's mix (2 or 4
// channels); output bus 0 has the device's channels. The channel map says,
// for each device channel, which input channel it plays (-1: silence); by
// default device channel n plays input channel n. A software volume (global
// parameter 0, 0 to 1) scales everything.
class OutputUnit : public AudioUnit {
    MIXLO_OBJECT(OutputUnit)
public:
    static AudioUnitDescription kindDescription() { return {"auou", "devo", "mixl"}; }
    enum Parameter : std::uint32_t { kVolume = 0 };

    OutputUnit();

    // One entry per output channel; shorter maps leave the rest silent.
    AudioStatus setChannelMap(const std::vector<std::int32_t>& map);
    std::vector<std::int32_t> channelMap() const;

    AudioStatus setProperty(std::uint32_t id, AudioUnitScope scope, std::uint32_t element, const void* data,
                            std::uint32_t size) override;
    AudioStatus getProperty(std::uint32_t id, AudioUnitScope scope, std::uint32_t element, void* data,
                            std::uint32_t* size) const override;

protected:
    AudioStatus renderOutput(std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp, std::uint32_t outputBus,
                             std::uint32_t frames, AudioBufferList* data) override;

private:
    std::atomic<std::int32_t> map_[AudioBufferList::kMaxBuffers];
    float lastVolume_ = 1.0f;
};

}  // namespace mixlo
