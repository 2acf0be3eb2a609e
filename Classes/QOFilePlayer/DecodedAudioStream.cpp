// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/QOFilePlayer/DecodedAudioStream.h"

#include <algorithm>
#include <cmath>

#include "platform/dsp/PCMFormatConversion.h"

namespace mixlo {

std::unique_ptr<DecodedAudioStream> DecodedAudioStream::open(const std::string& path, double clientRate,
                                                             Ref<Error>* error) {
    auto source = AudioFileSource::open(path, error);
    if (!source) return nullptr;
    return std::unique_ptr<DecodedAudioStream>(new DecodedAudioStream(std::move(source), clientRate));
}

DecodedAudioStream::DecodedAudioStream(std::unique_ptr<AudioFileSource> source, double clientRate)
    : source_(std::move(source)), ratio_(clientRate / source_->sampleRate()) {
    interleaved_.resize(kChunk * source_->channels());
    frameCount_ = std::llround(static_cast<double>(source_->frameCount()) * ratio_);
    if (source_->sampleRate() != clientRate) {
        StreamFormat in = StreamFormat::renderChain();
        in.sampleRate = source_->sampleRate();
        StreamFormat out = StreamFormat::renderChain();
        out.sampleRate = clientRate;
        converter_ = QOFormatConverterPCM::make(in, out, 16384, this);
        if (!converter_) ratio_ = 1.0;  // delivered unconverted
        if (!converter_) frameCount_ = source_->frameCount();
    }
}

bool DecodedAudioStream::decode(float* left, float* right, std::uint32_t* numFrames) {
    std::uint32_t done = 0;
    bool failed = false;
    while (done < *numFrames) {
        std::uint32_t want = std::min(kChunk, *numFrames - done);
        std::int64_t got = source_->read(interleaved_.data(), want);
        if (got < 0) failed = true;
        if (got <= 0) break;
        deinterleaveToStereo(interleaved_.data(), source_->channels(), static_cast<std::size_t>(got), left + done,
                             right + done);
        done += static_cast<std::uint32_t>(got);
    }
    *numFrames = done;
    return !(failed && done == 0);
}

bool DecodedAudioStream::provideAudioInputIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) {
    return decode(buffer->channel(0), buffer->channel(1), numFrames);
}

bool DecodedAudioStream::read(AudioBufferList* buffer, std::uint32_t* numFrames) {
    bool ok;
    if (converter_) {
        // The converter always fills the request; the file's end is ours to keep.
        *numFrames = static_cast<std::uint32_t>(
            std::clamp<std::int64_t>(frameCount_ - position_, 0, static_cast<std::int64_t>(*numFrames)));
        ok = *numFrames == 0 || converter_->convertIntoBuffer(buffer, numFrames);
    } else {
        ok = decode(buffer->channel(0), buffer->channel(1), numFrames);
    }
    if (!ok) *numFrames = 0;
    for (std::uint32_t c = 0; c < buffer->numberBuffers && c < 2; ++c) {
        buffer->buffers[c].dataByteSize = *numFrames * sizeof(float);
    }
    position_ += *numFrames;
    return ok;
}

bool DecodedAudioStream::seek(std::int64_t frame) {
    frame = std::max<std::int64_t>(frame, 0);
    auto sourceFrame = static_cast<std::int64_t>(std::floor(static_cast<double>(frame) / ratio_));
    bool ok = source_->seek(sourceFrame);
    if (converter_) converter_->reset();
    position_ = frame;
    return ok;
}

}  // namespace mixlo
