// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioGraph.h"

namespace mixlo {

// Pulls a graph that no device is running as fast as it can, slice by slice,
// on the calling thread: into memory or into a 32-bit float WAV file. The
// output unit renders with `channels` channels (set before the graph is
// initialised, see `prepare`). Sample times start at 0 and keep counting
// across calls.
class OfflineRenderer {
public:
    explicit OfflineRenderer(AudioGraph& graph, std::uint32_t channels = 2,
                             std::uint32_t sliceFrames = kIOBufferFrames);

    // Sets the output unit's channel count and initialises the graph's units.
    bool prepare();

    // One vector per channel, `frames` long.
    std::vector<std::vector<float>> renderToMemory(std::uint64_t frames);
    bool renderToFile(const std::string& path, std::uint64_t frames, Ref<Error>* error = nullptr);

    std::uint32_t channels() const { return channels_; }
    double sampleTime() const { return sampleTime_; }

private:
    void renderSlice(std::uint32_t frames, std::vector<std::vector<float>>& slice);

    AudioGraph& graph_;
    std::uint32_t channels_;
    std::uint32_t sliceFrames_;
    double sampleTime_ = 0.0;
};

}  // namespace mixlo
