// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/QOFilePlayer/CAFileReader.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(CAFileReader, Object) {}

StreamFormat readerClientFormat(const StreamFormat* requested) {
    StreamFormat format = StreamFormat::renderChain();
    if (requested && requested->sampleRate > 0) format.sampleRate = requested->sampleRate;
    return format;
}

Ref<CAFileReader> CAFileReader::make(const Url& url, StreamFormat* format, const Dictionary&, Ref<Error>* error) {
    StreamFormat client = readerClientFormat(format);
    if (format) *format = client;
    if (!url.isFileURL()) {
        setError(error, Error::make(kAudioFileErrorDomain, AudioFileErrorNotFound, "Not a file URL: " + url.string));
        return nullptr;
    }
    auto stream = DecodedAudioStream::open(url.path(), client.sampleRate, error);
    if (!stream) return nullptr;
    return Ref<CAFileReader>(new CAFileReader(std::move(stream), client));
}

bool CAFileReader::readAudioIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) {
    return stream_->read(buffer, numFrames);
}

}  // namespace mixlo
