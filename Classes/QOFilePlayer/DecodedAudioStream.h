// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/QOFilePlayer/QOFormatConverterPCM.h"
#include "platform/audio/files/AudioFileSource.h"

namespace mixlo {

// A decoded file delivered as planar float stereo at the client's rate:
// mono comes out on both channels, another rate goes through a converter that
// is reset on every seek. Positions and counts are client frames.
class DecodedAudioStream final : private QOAudioInputDataDelegate {
public:
    static std::unique_ptr<DecodedAudioStream> open(const std::string& path, double clientRate, Ref<Error>* error);

    // Delivers up to *numFrames frames (fewer only at the end of the file);
    // false when the file could not be decoded and nothing came.
    bool read(AudioBufferList* buffer, std::uint32_t* numFrames);
    bool seek(std::int64_t frame);
    std::int64_t position() const { return position_; }
    std::int64_t frameCount() const { return frameCount_; }
    double sourceRate() const { return source_->sampleRate(); }

private:
    DecodedAudioStream(std::unique_ptr<AudioFileSource> source, double clientRate);
    bool provideAudioInputIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) override;
    bool decode(float* left, float* right, std::uint32_t* numFrames);

    static constexpr std::uint32_t kChunk = 4096;
    std::unique_ptr<AudioFileSource> source_;
    std::unique_ptr<QOFormatConverterPCM> converter_;
    double ratio_;
    std::int64_t frameCount_;
    std::int64_t position_ = 0;
    std::vector<float> interleaved_;
};

}  // namespace mixlo
