// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/AudioTypes.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// One kind of track analysis. The analysis operation makes it by class name,
// then, on its analysis thread and in this order: initWithAudioFormat once,
// processBuffer for every block in track order (asking isDoneProcessing
// after each), finishProcessing at most once, analyzeInfo any time after.
// currentProgress may be read from the main thread while blocks are fed.
//
// Each processor class answers the class operations "analyzeInfoKey" (its
// key in processing results and on the song) and "analyzeInfoVersion".
class QOProcessing : public Object {
    MIXLO_OBJECT(QOProcessing)
public:
    // False refuses: the analysis goes on without this processor.
    virtual bool initWithAudioFormat(const StreamFormat& format, std::uint32_t maxFramesPerSlice,
                                     std::int64_t totalFrameCount, const Value& userData) = 0;
    // The block's buffers are the format's channels, non-interleaved float.
    // Returns a temporary result (a dictionary) or nil.
    virtual Value processBuffer(const AudioBufferList& buffer, std::uint32_t numFrames) = 0;
    virtual bool isDoneProcessing() const { return false; }
    virtual bool finishProcessing() = 0;
    virtual Dictionary analyzeInfo() const = 0;
    // 0 ... 1, or negative when the operation's own reading progress stands for it.
    virtual double currentProgress() const { return -1.0; }
};

// The class operations of a processor class; an empty key and version 0 for
// a class that is no processor.
std::string analyzeInfoKeyOfClass(const ClassInfo& processorClass);
std::int32_t analyzeInfoVersionOfClass(const ClassInfo& processorClass);

}  // namespace mixlo
