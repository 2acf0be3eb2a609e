// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/QOFilePlayer/OVFileReader.h"

#include <unistd.h>

#include <cstring>

#include "platform/audio/files/AudioFileSource.h"
#include "platform/audio/files/DecodedSamples.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(OVFileReader, Object) {}

namespace {

std::size_t readCallback(void* ptr, std::size_t size, std::size_t count, void* source) {
    return std::fread(ptr, size, count, static_cast<std::FILE*>(source));
}

int seekCallback(void* source, ogg_int64_t offset, int whence) {
    if (!source) return -1;
    return fseeko(static_cast<std::FILE*>(source), static_cast<off_t>(offset), whence);
}

int closeCallback(void* source) { return std::fclose(static_cast<std::FILE*>(source)); }

long tellCallback(void* source) { return static_cast<long>(ftello(static_cast<std::FILE*>(source))); }

}  // namespace

Ref<OVFileReader> OVFileReader::make(const Url& url, StreamFormat* format, const Dictionary&, Ref<Error>* error) {
    if (error) *error = nullptr;
    StreamFormat client = StreamFormat::renderChain();
    if (format && format->sampleRate > 0) client.sampleRate = format->sampleRate;
    if (format) *format = client;
    Ref<OVFileReader> reader(new OVFileReader(url, client));
    std::string path = url.path();
    int fd = openRegularFile(path, error);
    if (fd < 0) return nullptr;
    reader->m_fileHandle = fdopen(fd, "rb");
    if (!reader->m_fileHandle) {
        ::close(fd);
        setError(error, Error::make(kAudioFileErrorDomain, AudioFileErrorUnreadable, "Cannot read " + path));
        return nullptr;
    }
    ov_callbacks callbacks{readCallback, seekCallback, closeCallback, tellCallback};
    if (!reader->ovOpenWithDataSource(reader->m_fileHandle, callbacks, error)) return nullptr;
    return reader;
}

bool OVFileReader::ovOpenWithDataSource(void* dataSource, ov_callbacks callbacks, Ref<Error>* error) {
    int result = ov_open_callbacks(dataSource, &m_oggVorbisFile, nullptr, 0, callbacks);
    if (result != 0) {
        std::string text = mixlo::format("Error %d opening Ogg Vorbis file", result);
        log("%@", text);
        setError(error, Error::make("OVErrorDomain", result, text));
        // A failed open leaves the data source to us.
        if (callbacks.close_func) callbacks.close_func(dataSource);
        m_fileHandle = nullptr;
        return false;
    }
    streamOpen_ = true;
    vorbis_info* info = ov_info(&m_oggVorbisFile, -1);
    if (!info) {
        log("Error getting Ogg Vorbis file info");
        return true;
    }
    // A forged rate would size the converter after it.
    ogg_int64_t frames = ov_pcm_total(&m_oggVorbisFile, -1);
    if (Ref<Error> refused = unusableFormatError(static_cast<double>(info->rate), info->channels,
                                                 frames < 0 ? -1 : frames, m_url.path())) {
        log("%@", refused->localizedDescription());
        setError(error, refused);
        return false;
    }
    if (static_cast<double>(info->rate) != m_format.sampleRate) {
        StreamFormat in = m_format;
        in.sampleRate = static_cast<double>(info->rate);
        m_sampleRateConverter = QOFormatConverterPCM::make(in, m_format, 16384, this);
    }
    m_oggVorbisNumChannels = info->channels;
    return true;
}

OVFileReader::~OVFileReader() {
    m_sampleRateConverter.reset();
    if (streamOpen_) ov_clear(&m_oggVorbisFile);  // closes the file through the close callback
}

bool OVFileReader::decode(AudioBufferList* buffer, std::uint32_t* numFrames) {
    const std::uint32_t wanted = *numFrames;
    std::uint32_t done = 0;
    for (std::uint32_t i = 0; i < buffer->numberBuffers; ++i) buffer->buffers[i].dataByteSize = 0;
    while (done < wanted && m_oggVorbisNumChannels > 0) {
        float** pcm = nullptr;
        int bitstream = 0;
        long got = ov_read_float(&m_oggVorbisFile, &pcm, static_cast<int>(wanted - done), &bitstream);
        if (got < 0) {
            log("Error %ld decoding Ogg Vorbis", got);
            return false;
        }
        if (got == 0) break;
        for (std::uint32_t i = 0; i < buffer->numberBuffers; ++i) {
            const float* channel = pcm[i % static_cast<std::uint32_t>(m_oggVorbisNumChannels)];
            std::memcpy(buffer->channel(i) + done, channel, static_cast<std::size_t>(got) * sizeof(float));
            sanitizeDecodedSamples(buffer->channel(i) + done, static_cast<std::size_t>(got));
            buffer->buffers[i].dataByteSize += static_cast<std::uint32_t>(got) * sizeof(float);
        }
        done += static_cast<std::uint32_t>(got);
    }
    *numFrames = done;
    return true;
}

bool OVFileReader::provideAudioInputIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) {
    return decode(buffer, numFrames);
}

bool OVFileReader::readAudioIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) {
    if (m_sampleRateConverter) return m_sampleRateConverter->convertIntoBuffer(buffer, numFrames);
    return decode(buffer, numFrames);
}

bool OVFileReader::setCurrentFrame(std::int64_t frame) {
    std::int64_t fileFrame = frame;
    if (m_sampleRateConverter) {
        fileFrame = static_cast<std::int64_t>(static_cast<float>(frame) / m_sampleRateConverter->resamplingRateRatio());
    }
    int result = ov_pcm_seek(&m_oggVorbisFile, fileFrame);
    // Whatever the converter still holds belongs to the old position.
    if (m_sampleRateConverter) m_sampleRateConverter->reset();
    if (result != 0) {
        log("%@: Error %d seeking to %lld", this, result, fileFrame);
        return false;
    }
    return true;
}

std::int64_t OVFileReader::currentFrame() {
    ogg_int64_t position = ov_pcm_tell(&m_oggVorbisFile);
    if (position < 0) {
        log("%@: Error %lld getting current frame", this, static_cast<std::int64_t>(position));
        return 0;
    }
    if (!m_sampleRateConverter) return position;
    return static_cast<std::int64_t>(static_cast<float>(position) * m_sampleRateConverter->resamplingRateRatio());
}

std::int64_t OVFileReader::fileFrameCount() {
    ogg_int64_t total = ov_pcm_total(&m_oggVorbisFile, -1);
    if (total < 1) {
        log("%@: Error %lld getting frame count", this, static_cast<std::int64_t>(total));
        return 0;
    }
    if (!m_sampleRateConverter) return total;
    return static_cast<std::int64_t>(static_cast<float>(total) * m_sampleRateConverter->resamplingRateRatio());
}

float OVFileReader::sampleRate() {
    vorbis_info* info = ov_info(&m_oggVorbisFile, -1);
    if (!info) {
        log("%@: Error getting file info", this);
        return 0.0f;
    }
    return static_cast<float>(info->rate);
}

}  // namespace mixlo
