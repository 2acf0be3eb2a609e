// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/QOFilePlayer/AVFileReader.h"

#include "Classes/QOFilePlayer/CAFileReader.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(AVFileReader, Object) {}

Ref<AVFileReader> AVFileReader::make(const Url& url, StreamFormat* format, const Dictionary& options,
                                     Ref<Error>* error) {
    if (error) *error = nullptr;
    StreamFormat client = readerClientFormat(format);
    if (format) *format = client;
    Value asset = options.get(MXFileReaderOptionReadingAsset);
    Url source = url;
    if (asset.kind() == Value::Kind::URL || asset.kind() == Value::Kind::String) source = asset.urlValue();
    if (!source.isFileURL() && source.string.rfind('/', 0) == 0) source = Url::fileURL(source.string);
    if (!source.isFileURL()) {
        log("Error: could not create asset for URL: %@", url.string);
        return nullptr;
    }
    auto stream = DecodedAudioStream::open(source.path(), client.sampleRate, error);
    if (!stream) {
        log("Error initializing asset reader: %@", *error ? (*error)->localizedDescription() : std::string());
        return nullptr;
    }
    return Ref<AVFileReader>(new AVFileReader(std::move(stream), client,
                                              options.get(MXFileReaderOptionIsRealTime).boolValue(),
                                              options.get(MXFileReaderOptionCachedFileFrameCount).int64Value()));
}

AVFileReader::AVFileReader(std::unique_ptr<DecodedAudioStream> stream, const StreamFormat& format, bool realTime,
                           std::int64_t cachedFrameCount)
    : m_format(format),
      m_cachedFileFrameCount(cachedFrameCount),
      stream_(std::move(stream)),
      m_audioBufferListCache(new QOAudioBufferListCache(kWindowFrames)),
      m_isRealTime(realTime) {}

bool AVFileReader::setFormat(const StreamFormat&) {
    log("Warning: setFormat called but not supported by AVFileReader");
    return false;
}

std::int64_t AVFileReader::fileFrameCount() {
    if (!m_isRealTime && m_cachedFileFrameCount > 0) return m_cachedFileFrameCount;
    return stream_->frameCount();
}

bool AVFileReader::readAudioIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) {
    bool ok = true;
    if (m_audioBufferListCache->numFramesAvailableToReadAtPosition(m_currentFrame) > 0) {
        m_audioBufferListCache->copyFromCachedPosition(m_currentFrame, numFrames, buffer);
    } else {
        if (stream_->position() != m_currentFrame) stream_->seek(m_currentFrame);
        ok = stream_->read(buffer, numFrames);
    }
    m_currentFrame += *numFrames;
    return ok;
}

bool AVFileReader::setCurrentFrame(std::int64_t frame) {
    std::int64_t previous = m_currentFrame;
    m_currentFrame = frame;
    if (m_audioBufferListCache->numFramesAvailableToReadAtPosition(frame) > 4095) return true;
    std::int64_t back = previous - frame;
    if (back >= 1 && back <= 8192) {
        // A short step back: decode a window that ends just after the new
        // position, so the next steps back come from memory as well.
        std::int64_t start = frame - 20480 < 0 ? frame : frame - 20480;
        bool ok = stream_->seek(start);
        std::uint32_t count = kWindowFrames;
        AudioBufferList* window = m_audioBufferListCache->audioBufferlist();
        for (std::uint32_t c = 0; c < 2; ++c) window->buffers[c].dataByteSize = kWindowFrames * sizeof(float);
        if (!stream_->read(window, &count)) count = 0;
        m_audioBufferListCache->didReadNumFrames(count, start);
        return ok;
    }
    return stream_->seek(frame);
}

}  // namespace mixlo
