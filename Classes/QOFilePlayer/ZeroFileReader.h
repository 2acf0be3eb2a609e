// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/QOFilePlayer/MXFileReader.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// A reader of silence as long as the option "MXFileReaderOptionCachedFileFrameCount" says.
class ZeroFileReader final : public MXFileReader {
    MIXLO_OBJECT(ZeroFileReader)
public:
    static Ref<ZeroFileReader> make(const Url& url, StreamFormat* format, const Dictionary& options, Ref<Error>* error);

    bool readAudioIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) override;
    bool setFormat(const StreamFormat&) override { return true; }
    StreamFormat format() const override { return StreamFormat{0, 0, SampleType::Float32, false}; }
    using MXFileReader::setCurrentFrame;
    bool setCurrentFrame(std::int64_t frame) override {
        m_currentFrame = frame;
        return true;
    }
    std::int64_t currentFrame() override { return m_currentFrame; }
    std::int64_t fileFrameCount() override { return m_duration; }
    float sampleRate() override { return static_cast<float>(kSessionSampleRate); }
    bool setRenderQuality(std::uint32_t) override { return true; }

private:
    explicit ZeroFileReader(std::int64_t duration) : m_duration(duration) {}

    std::int64_t m_duration;
    std::int64_t m_currentFrame = 0;
};

}  // namespace mixlo
