// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/QOFilePlayer/QOAudioCache.h"

#include <algorithm>

#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOAudioCache, Object) {}

std::uint32_t QOAudioCache::cachePosition(std::int64_t position, std::int32_t withTag, MXFileReader* usingReader) {
    if (withTag < 0 || withTag >= kSliceCount) {
        log("Warning: cache tage beyond bounds");
        return 0;
    }
    QOCachedAudioSlice& slice = m_sliceList[static_cast<std::size_t>(withTag)];
    if (slice.mValid && slice.mStartFrameInFile == position) return slice.mNumberFrames;
    if (!slice.mBufferList) {
        slice.mBufferList.reset(new std::vector<float>[2]);
        for (int c = 0; c < 2; ++c) slice.mBufferList[c].assign(QOCachedAudioSlice::kFrames, 0.0f);
    }
    // The slice's old content is being overwritten: it holds nothing until the read succeeds.
    slice.mValid = false;
    AudioBufferList list;
    list.numberBuffers = 2;
    for (std::uint32_t c = 0; c < 2; ++c) {
        list.buffers[c].data = slice.mBufferList[c].data();
        list.buffers[c].dataByteSize = QOCachedAudioSlice::kFrames * sizeof(float);
    }
    std::uint32_t count = QOCachedAudioSlice::kFrames;
    if (!usingReader || !usingReader->readAudioIntoBuffer(&list, &count) || count == 0) return 0;
    slice.mValid = true;
    slice.mStartFrameInFile = position;
    slice.mNumberFrames = std::min(count, QOCachedAudioSlice::kFrames);
    return slice.mNumberFrames;
}

QOCachedAudioSliceInfo QOAudioCache::sliceInfoForPosition(std::int64_t position) const {
    QOCachedAudioSliceInfo best;
    for (std::int32_t i = 0; i < kSliceCount; ++i) {
        const QOCachedAudioSlice& slice = m_sliceList[static_cast<std::size_t>(i)];
        if (!slice.mValid || slice.mStartFrameInFile > position ||
            slice.mStartFrameInFile + slice.mNumberFrames <= position) {
            continue;
        }
        auto available = static_cast<std::uint32_t>(slice.mStartFrameInFile + slice.mNumberFrames - position);
        if (available > best.available) {
            best = {i, static_cast<std::uint32_t>(position - slice.mStartFrameInFile), available};
        }
        if (available > QOCachedAudioSlice::kFrames - 1) break;
    }
    return best;
}

std::uint32_t QOAudioCache::numFramesAvailableToReadAtPosition(std::int64_t position) const {
    return sliceInfoForPosition(position).available;
}

void QOAudioCache::copyFromCachedPosition(std::int64_t position, std::uint32_t* numFrames,
                                          AudioBufferList* intoDestinationBuffer) const {
    QOCachedAudioSliceInfo info = sliceInfoForPosition(position);
    if (info.sliceIndex < 0) {
        *numFrames = 0;
        return;
    }
    *numFrames = std::min(*numFrames, info.available);
    const QOCachedAudioSlice& slice = m_sliceList[static_cast<std::size_t>(info.sliceIndex)];
    for (std::uint32_t c = 0; c < intoDestinationBuffer->numberBuffers && c < 2; ++c) {
        std::copy_n(slice.mBufferList[c].data() + info.offset, *numFrames, intoDestinationBuffer->channel(c));
        intoDestinationBuffer->buffers[c].dataByteSize = *numFrames * sizeof(float);
    }
}

}  // namespace mixlo
