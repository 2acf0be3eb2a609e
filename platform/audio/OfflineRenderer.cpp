// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/OfflineRenderer.h"

#include <sndfile.h>

#include <algorithm>

namespace mixlo {

OfflineRenderer::OfflineRenderer(AudioGraph& graph, std::uint32_t channels, std::uint32_t sliceFrames)
    : graph_(graph),
      channels_(std::clamp<std::uint32_t>(channels, 1, AudioBufferList::kMaxBuffers)),
      sliceFrames_(std::clamp<std::uint32_t>(sliceFrames, 1, kMaxFramesPerSlice)) {}

bool OfflineRenderer::prepare() {
    if (Ref<AudioUnit> output = graph_.audioUnitForNode(graph_.outputNode())) {
        StreamFormat format = output->streamFormat(AudioUnitScope::Output, 0);
        format.channels = channels_;
        if (output->streamFormat(AudioUnitScope::Output, 0) != format) {
            output->uninitialize();
            output->setStreamFormat(AudioUnitScope::Output, 0, format);
        }
    }
    return graph_.initialize();
}

void OfflineRenderer::renderSlice(std::uint32_t frames, std::vector<std::vector<float>>& slice) {
    AudioBufferList list;
    list.numberBuffers = channels_;
    for (std::uint32_t c = 0; c < channels_; ++c) {
        list.buffers[c] = {1, frames * 4, slice[c].data()};
    }
    AudioTimeStamp timeStamp{sampleTime_, 0};
    graph_.renderAudio(frames, &list, timeStamp);
    sampleTime_ += frames;
}

std::vector<std::vector<float>> OfflineRenderer::renderToMemory(std::uint64_t frames) {
    std::vector<std::vector<float>> out(channels_, std::vector<float>(frames));
    std::vector<std::vector<float>> slice(channels_, std::vector<float>(sliceFrames_));
    for (std::uint64_t done = 0; done < frames;) {
        auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(sliceFrames_, frames - done));
        renderSlice(n, slice);
        for (std::uint32_t c = 0; c < channels_; ++c) std::copy_n(slice[c].begin(), n, out[c].begin() + done);
        done += n;
    }
    return out;
}

bool OfflineRenderer::renderToFile(const std::string& path, std::uint64_t frames, Ref<Error>* error) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(kSessionSampleRate);
    info.channels = static_cast<int>(channels_);
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        return setError(error, Error::make(kAudioErrorDomain, sf_error(nullptr),
                                           "Cannot create " + path + ": " + sf_strerror(nullptr)));
    }
    std::vector<std::vector<float>> slice(channels_, std::vector<float>(sliceFrames_));
    std::vector<float> interleaved(static_cast<std::size_t>(sliceFrames_) * channels_);
    bool ok = true;
    for (std::uint64_t done = 0; done < frames && ok;) {
        auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(sliceFrames_, frames - done));
        renderSlice(n, slice);
        for (std::uint32_t i = 0; i < n; ++i) {
            for (std::uint32_t c = 0; c < channels_; ++c) interleaved[i * channels_ + c] = slice[c][i];
        }
        ok = sf_writef_float(file, interleaved.data(), n) == n;
        done += n;
    }
    if (sf_close(file) != 0) ok = false;
    if (!ok) return setError(error, Error::make(kAudioErrorDomain, 1, "Cannot write " + path));
    return true;
}

}  // namespace mixlo
