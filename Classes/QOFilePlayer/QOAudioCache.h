// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Classes/QOFilePlayer/MXFileReader.h"

namespace mixlo {

struct QOCachedAudioSlice {
    static constexpr std::uint32_t kFrames = 16384;
    std::unique_ptr<std::vector<float>[]> mBufferList;  // two channels, allocated on first use
    std::uint32_t mNumberFrames = 0;
    std::int64_t mStartFrameInFile = -1;
    bool mValid = false;
};

struct QOCachedAudioSliceInfo {
    std::int32_t sliceIndex = -1;
    std::uint32_t offset = 0;
    std::uint32_t available = 0;
};

// Up to twelve slices of decoded audio, one per tag, kept at positions a
// player wants ready (cue points and the like) so a jump there starts from memory.
class QOAudioCache : public Object {
    MIXLO_OBJECT(QOAudioCache)
public:
    static constexpr std::int32_t kSliceCount = 12;

    // Fills the tag's slice from `usingReader`, already positioned at the
    // position; answers the frames held (0 when nothing could be cached).
    std::uint32_t cachePosition(std::int64_t position, std::int32_t withTag, MXFileReader* usingReader);
    std::uint32_t numFramesAvailableToReadAtPosition(std::int64_t position) const;
    void copyFromCachedPosition(std::int64_t position, std::uint32_t* numFrames,
                                AudioBufferList* intoDestinationBuffer) const;
    QOCachedAudioSliceInfo sliceInfoForPosition(std::int64_t position) const;

private:
    std::array<QOCachedAudioSlice, kSliceCount> m_sliceList;
};

}  // namespace mixlo
