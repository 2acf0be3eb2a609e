// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Feeding processors generated blocks, and fake signal layers that record
// what they were given.

#include <functional>
#include <memory>
#include <vector>

#include "Classes/Analysis/AnalysisLayers.h"
#include "Classes/Analysis/QOProcessing.h"
#include "Classes/Keys/DeviceProfile.h"

namespace mixlo::test {

constexpr double kAnalysisRate = 22050.0;
constexpr std::uint32_t kAnalysisBlock = 16384;

inline StreamFormat analysisFormat(std::uint32_t channels = 2) {
    StreamFormat format;
    format.sampleRate = kAnalysisRate;
    format.channels = channels;
    return format;
}

// Gives the mono samples of frames [start, start + count) of a track.
using TrackSource = std::function<void(std::int64_t start, std::uint32_t count, float* out)>;

inline TrackSource silenceSource() {
    return [](std::int64_t, std::uint32_t count, float* out) { std::fill(out, out + count, 0.0f); };
}

inline TrackSource vectorSource(std::vector<float> samples) {
    auto shared = std::make_shared<std::vector<float>>(std::move(samples));
    return [shared](std::int64_t start, std::uint32_t count, float* out) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto at = static_cast<std::size_t>(start) + i;
            out[i] = at < shared->size() ? (*shared)[at] : 0.0f;
        }
    };
}

// Feeds a processor a track of totalFrames in blocks as the analysis
// operation does (stereo, the same samples on both channels), stopping when
// it reports itself done. Calls onResult with every temporary result.
inline void feed(QOProcessing& processor, std::int64_t totalFrames, const TrackSource& source,
                 const std::function<void(const Value&)>& onResult = {}, std::uint32_t block = kAnalysisBlock) {
    std::vector<float> left(block), right(block);
    AudioBufferList list;
    list.numberBuffers = 2;
    list.buffers[0].data = left.data();
    list.buffers[1].data = right.data();
    for (std::int64_t at = 0; at < totalFrames; at += block) {
        const auto n = static_cast<std::uint32_t>(std::min<std::int64_t>(block, totalFrames - at));
        source(at, n, left.data());
        std::copy(left.begin(), left.begin() + n, right.begin());
        Value result = processor.processBuffer(list, n);
        if (onResult) onResult(result);
        if (processor.isDoneProcessing()) break;
    }
}

// Installs layers and a device profile for the life of a test.
class LayersInPlace {
public:
    explicit LayersInPlace(AnalysisLayers layers, int cores = 4) : profile_(DeviceProfile::current()) {
        AnalysisLayers::setCurrent(std::move(layers));
        DeviceProfile profile = profile_;
        profile.activeProcessorCount = cores;
        DeviceProfile::setCurrent(profile);
    }
    ~LayersInPlace() {
        AnalysisLayers::setCurrent(AnalysisLayers::real());
        DeviceProfile::setCurrent(profile_);
    }

private:
    DeviceProfile profile_;
};

}  // namespace mixlo::test
