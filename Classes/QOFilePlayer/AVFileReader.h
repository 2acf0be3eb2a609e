// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "Classes/QOFilePlayer/DecodedAudioStream.h"
#include "Classes/QOFilePlayer/MXFileReader.h"
#include "Classes/QOFilePlayer/QOAudioBufferListCache.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// Reads media assets and the sound of video files. Short steps backwards are
// served from a window of decoded frames instead of restarting the decoder.
class AVFileReader final : public MXFileReader {
    MIXLO_OBJECT(AVFileReader)
public:
    static constexpr std::uint32_t kWindowFrames = 24576;

    // The asset is the option "MXFileReaderOptionReadingAsset" when it names
    // a file (a URL or a path), else the URL itself.
    static Ref<AVFileReader> make(const Url& url, StreamFormat* format, const Dictionary& options, Ref<Error>* error);

    bool readAudioIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) override;
    bool setFormat(const StreamFormat& format) override;
    StreamFormat format() const override { return m_format; }
    using MXFileReader::setCurrentFrame;
    bool setCurrentFrame(std::int64_t frame) override;
    std::int64_t currentFrame() override { return m_currentFrame; }
    std::int64_t fileFrameCount() override;
    float sampleRate() override { return static_cast<float>(m_format.sampleRate); }

private:
    AVFileReader(std::unique_ptr<DecodedAudioStream> stream, const StreamFormat& format, bool realTime,
                 std::int64_t cachedFrameCount);

    StreamFormat m_format;
    std::int64_t m_cachedFileFrameCount;
    std::unique_ptr<DecodedAudioStream> stream_;
    std::int64_t m_currentFrame = 0;
    Ref<QOAudioBufferListCache> m_audioBufferListCache;
    bool m_isRealTime;
};

}  // namespace mixlo
