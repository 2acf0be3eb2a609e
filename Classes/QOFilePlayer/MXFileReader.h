// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/audio/AudioTypes.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Error.h"

namespace mixlo {

inline constexpr const char* kMXFileReaderErrorDomain = "MXFileReaderErrorDomain";

// Option keys of a reader's options dictionary.
inline constexpr const char* MXFileReaderOptionIsRealTime = "MXFileReaderOptionIsRealTime";
inline constexpr const char* MXFileReaderOptionCachedFileFrameCount = "MXFileReaderOptionCachedFileFrameCount";
inline constexpr const char* MXFileReaderOptionIsOptimizedForPlaybackOnly =
    "MXFileReaderOptionIsOptimizedForPlaybackOnly";
inline constexpr const char* MXFileReaderOptionReadingAsset = "MXFileReaderOptionReadingAsset";

// A decoded-audio reader: opens one source, delivers frames in the client
// format (normally the render chain format) and is positioned by client frame.
// One thread at a time uses a reader.
class MXFileReader : public Object {
public:
    // Fills the buffers of `buffer` with up to *numFrames frames and sets
    // *numFrames (and the buffers' byte sizes) to what was delivered.
    virtual bool readAudioIntoBuffer(AudioBufferList* buffer, std::uint32_t* numFrames) = 0;
    virtual bool setFormat(const StreamFormat& format) = 0;
    virtual StreamFormat format() const = 0;
    virtual bool setCurrentFrame(std::int64_t frame) = 0;
    bool setCurrentFrame(std::int64_t frame, bool respectWorkaroundOffset) {
        (void)respectWorkaroundOffset;
        return setCurrentFrame(frame);
    }
    virtual std::int64_t currentFrame() = 0;
    virtual std::int64_t fileFrameCount() = 0;
    virtual float sampleRate() = 0;
    virtual bool detachFromCurrentThread() { return true; }
    virtual bool enterThread() { return true; }
    virtual bool exitThread() { return true; }
    virtual bool setRenderQuality(std::uint32_t quality) {
        (void)quality;
        return false;
    }
    virtual bool requiresSeekingOffsetFrames() { return false; }
    virtual bool isValid() { return true; }
    // The reader is about to be let go: a read of a network source waiting
    // on another thread returns at once, and later reads fail. The one call
    // any thread may make while another reads.
    virtual void abortReads() {}
};

}  // namespace mixlo
