// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/QOFilePlayer/MXAudioFileTraverser.h"

#include <algorithm>

#include "Classes/MXAudioUnits/MXAudioBufferList.h"
#include "platform/dsp/BufferOps.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXAudioFileTraverser, Object) {}

namespace {
void zeroFill(AudioBufferList* buffer, std::uint32_t from, std::uint32_t to) {
    if (to <= from) return;
    const MXAudioBufferListChannels channels(buffer);
    BufferOps::zero(channels.data, channels.count, from, to - from);
}
void setByteSizes(AudioBufferList* buffer, std::uint32_t frames) {
    for (std::uint32_t c = 0; c < buffer->numberBuffers; ++c) buffer->buffers[c].dataByteSize = frames * sizeof(float);
}
}  // namespace

MXAudioFileTraverser::MXAudioFileTraverser(const Ref<MXFileReader>& fileReader)
    : reader_(fileReader), cache_(new QOAudioCache()), frameCount_(fileReader->fileFrameCount()) {
    reader_->setCurrentFrame(0);
}

std::int64_t MXAudioFileTraverser::framesRemaining() const {
    return std::max<std::int64_t>(frameCount_ - m_position, 0);
}

void MXAudioFileTraverser::setCurrentFrame(std::int64_t frame) {
    m_position = std::clamp<std::int64_t>(frame, 0, frameCount_);
}

bool MXAudioFileTraverser::readAudioIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) {
    *numFrames = static_cast<std::uint32_t>(std::min<std::int64_t>(*numFrames, framesRemaining()));
    if (*numFrames < 2) {
        *numFrames = 2;
        zeroFill(buffer, 0, 2);
        setByteSizes(buffer, 2);
        return true;
    }
    const std::uint32_t wanted = *numFrames;
    if (readsForward_ && cache_->numFramesAvailableToReadAtPosition(m_position) >= kCacheReadThreshold) {
        cache_->copyFromCachedPosition(m_position, numFrames, buffer);
        m_position += *numFrames;
        return true;
    }
    if (readerPosition_ != m_position) reader_->setCurrentFrame(m_position);
    std::uint32_t got = wanted;
    if (!reader_->readAudioIntoBuffer(buffer, &got)) {
        readerPosition_ = -1;  // unknown after a failure: position again before the next read
        if (!reader_->isValid()) return false;
        zeroFill(buffer, 0, wanted);
        setByteSizes(buffer, wanted);
        m_position += wanted;
        return true;
    }
    if (got == 0) {
        // The file ended before its announced length: it is as long as it really is.
        frameCount_ = m_position;
        *numFrames = 2;
        zeroFill(buffer, 0, 2);
        setByteSizes(buffer, 2);
        return true;
    }
    if (got < wanted) zeroFill(buffer, got, wanted);
    setByteSizes(buffer, got);
    m_position += got;
    readerPosition_ = m_position;
    *numFrames = got;
    return true;
}

std::uint32_t MXAudioFileTraverser::cachePosition(std::int64_t position, std::int32_t withTag) {
    std::uint32_t held = cache_->numFramesAvailableToReadAtPosition(position);
    if (held >= kCacheFillThreshold) return held;
    reader_->setCurrentFrame(position);
    held = cache_->cachePosition(position, withTag, reader_.get());
    // Back to where sequential reading left off.
    reader_->setCurrentFrame(m_position);
    readerPosition_ = m_position;
    return held;
}

}  // namespace mixlo
