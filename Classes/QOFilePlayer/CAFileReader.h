// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "Classes/QOFilePlayer/DecodedAudioStream.h"
#include "Classes/QOFilePlayer/MXFileReader.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// The reader of audio files: WAV, AIFF, AIFC, CAF and FLAC, and MP3, AAC and
// ALAC, converted to the client format (its rate, float, non-interleaved stereo).
class CAFileReader final : public MXFileReader {
    MIXLO_OBJECT(CAFileReader)
public:
    // Adjusts *format to what the reader delivers. A folder (a path ending in
    // "/" included), a missing, damaged or cut-off file gives an error.
    static Ref<CAFileReader> make(const Url& url, StreamFormat* format, const Dictionary& options, Ref<Error>* error);

    bool readAudioIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) override;
    bool setFormat(const StreamFormat&) override { return false; }
    StreamFormat format() const override { return m_format; }
    using MXFileReader::setCurrentFrame;
    bool setCurrentFrame(std::int64_t frame) override { return stream_->seek(frame); }
    std::int64_t currentFrame() override { return stream_->position(); }
    std::int64_t fileFrameCount() override { return stream_->frameCount(); }
    float sampleRate() override { return static_cast<float>(stream_->sourceRate()); }

private:
    CAFileReader(std::unique_ptr<DecodedAudioStream> stream, const StreamFormat& format)
        : stream_(std::move(stream)), m_format(format) {}

    std::unique_ptr<DecodedAudioStream> stream_;
    StreamFormat m_format;
};

// The client format a reader delivers for a requested one: float,
// non-interleaved stereo at the requested rate (44100 Hz when none is given).
StreamFormat readerClientFormat(const StreamFormat* requested);

}  // namespace mixlo
