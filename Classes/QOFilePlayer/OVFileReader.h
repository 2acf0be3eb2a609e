// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <memory>

#include "Classes/QOFilePlayer/MXFileReader.h"
#include "Classes/QOFilePlayer/QOFormatConverterPCM.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// Ogg Vorbis files through libvorbisfile, over byte-stream callbacks on the
// open file. A file at another rate than the client's goes through a converter.
class OVFileReader : public MXFileReader, private QOAudioInputDataDelegate {
    MIXLO_OBJECT(OVFileReader)
public:
    static Ref<OVFileReader> make(const Url& url, StreamFormat* format, const Dictionary& options, Ref<Error>* error);
    ~OVFileReader() override;

    bool readAudioIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) override;
    bool setFormat(const StreamFormat&) override { return false; }
    StreamFormat format() const override { return m_format; }
    using MXFileReader::setCurrentFrame;
    bool setCurrentFrame(std::int64_t frame) override;
    std::int64_t currentFrame() override;
    std::int64_t fileFrameCount() override;
    float sampleRate() override;

protected:
    OVFileReader(const Url& url, const StreamFormat& format) : m_url(url), m_format(format) {}
    // Opens the stream over `dataSource` with the given callbacks; on failure
    // logs and, with an error slot, returns an "OVErrorDomain" error.
    bool ovOpenWithDataSource(void* dataSource, ov_callbacks callbacks, Ref<Error>* error);

private:
    bool provideAudioInputIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) override;
    bool decode(AudioBufferList* buffer, std::uint32_t* numFrames);

    Url m_url;
    std::FILE* m_fileHandle = nullptr;  // closed by the stream's close callback
    OggVorbis_File m_oggVorbisFile{};
    bool streamOpen_ = false;
    int m_oggVorbisNumChannels = 0;
    StreamFormat m_format;
    std::unique_ptr<QOFormatConverterPCM> m_sampleRateConverter;
};

}  // namespace mixlo
