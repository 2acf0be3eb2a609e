// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Classes/QOFilePlayer/MXFileReader.h"

namespace mixlo::test {

// A reader whose sample values are their frame numbers (right channel
// negated); counts its reads and can be told to fail.
class CountingReader final : public MXFileReader {
public:
    explicit CountingReader(std::int64_t frames) : frames_(frames) {}
    bool readAudioIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) override {
        ++reads;
        if (failReads) return false;
        auto n = static_cast<std::uint32_t>(
            std::max<std::int64_t>(0, std::min<std::int64_t>(*numFrames, frames_ - position_)));
        for (std::uint32_t i = 0; i < n; ++i) {
            buffer->channel(0)[i] = static_cast<float>(position_ + i);
            buffer->channel(1)[i] = -static_cast<float>(position_ + i);
        }
        position_ += n;
        *numFrames = n;
        return true;
    }
    bool setFormat(const StreamFormat&) override { return false; }
    StreamFormat format() const override { return StreamFormat::renderChain(); }
    using MXFileReader::setCurrentFrame;
    bool setCurrentFrame(std::int64_t frame) override {
        ++seeks;
        position_ = frame;
        return true;
    }
    std::int64_t currentFrame() override { return position_; }
    std::int64_t fileFrameCount() override { return frames_; }
    float sampleRate() override { return static_cast<float>(kSessionSampleRate); }
    bool isValid() override { return valid; }

    int reads = 0;
    int seeks = 0;
    bool failReads = false;
    bool valid = true;

private:
    std::int64_t frames_;
    std::int64_t position_ = 0;
};

// Two owned channels of n frames with a buffer list over them.
struct StereoBuffer {
    std::vector<float> left, right;
    AudioBufferList list;
    explicit StereoBuffer(std::uint32_t frames) : left(frames, 9.0f), right(frames, 9.0f) {
        list.numberBuffers = 2;
        list.buffers[0] = {1, frames * 4, left.data()};
        list.buffers[1] = {1, frames * 4, right.data()};
    }
};

}  // namespace mixlo::test
