// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/QOFilePlayer/QOAudioBufferListCache.h"

#include <algorithm>

namespace mixlo {

MIXLO_DEFINE_CLASS(QOAudioBufferListCache, Object) {}

QOAudioBufferListCache::QOAudioBufferListCache(std::uint32_t size) : size_(size) {
    audioBufferList_.numberBuffers = 2;
    for (std::uint32_t c = 0; c < 2; ++c) {
        storage_[c].assign(size, 0.0f);
        audioBufferList_.buffers[c].data = storage_[c].data();
        audioBufferList_.buffers[c].dataByteSize = size * sizeof(float);
    }
}

void QOAudioBufferListCache::didReadNumFrames(std::uint32_t count, std::int64_t atPosition) {
    numberFrames_ = std::min(count, size_);
    startFrameInFile_ = atPosition;
    currentOffset_ = 0;
}

std::int64_t QOAudioBufferListCache::numFramesAvailableToReadAtPosition(std::int64_t position) const {
    if (position < startFrameInFile_) return 0;
    return std::max<std::int64_t>(startFrameInFile_ + numberFrames_ - position, 0);
}

std::uint32_t QOAudioBufferListCache::numFramesAvailableToReadFromCurrentPosition() const {
    return static_cast<std::uint32_t>(std::max<std::int64_t>(numberFrames_ - currentOffset_, 0));
}

bool QOAudioBufferListCache::reachedEndOfBuffer() const { return currentOffset_ == numberFrames_; }

void QOAudioBufferListCache::copyFromCachedPosition(std::int64_t position, std::uint32_t* numFrames,
                                                    AudioBufferList* intoDestinationBuffer) {
    *numFrames = static_cast<std::uint32_t>(
        std::min<std::int64_t>(*numFrames, numFramesAvailableToReadAtPosition(position)));
    if (*numFrames == 0) return;
    auto offset = static_cast<std::int32_t>(position - startFrameInFile_);
    for (std::uint32_t c = 0; c < intoDestinationBuffer->numberBuffers && c < 2; ++c) {
        std::copy_n(storage_[c].data() + offset, *numFrames, intoDestinationBuffer->channel(c));
        intoDestinationBuffer->buffers[c].dataByteSize = *numFrames * sizeof(float);
    }
    currentOffset_ = offset + *numFrames;
}

void QOAudioBufferListCache::copyFromCurrentPositionNumFrames(std::uint32_t* numFrames,
                                                              AudioBufferList* intoDestinationBuffer) {
    copyFromCachedPosition(startFrameInFile_ + currentOffset_, numFrames, intoDestinationBuffer);
}

bool QOAudioBufferListCache::setCurrentFrame(std::int64_t position) {
    if (numFramesAvailableToReadAtPosition(position) > 0) {
        currentOffset_ = position - startFrameInFile_;
        return true;
    }
    invalidate();
    return false;
}

void QOAudioBufferListCache::invalidate() { currentOffset_ = numberFrames_; }

}  // namespace mixlo
