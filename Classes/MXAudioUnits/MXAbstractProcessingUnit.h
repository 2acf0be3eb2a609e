// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/audio/AudioTypes.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// The base of the deck chain's processing units. A unit pulls its input
// unit through `processBuffer` and works on the result; the base passes the
// input through. Render calls run on the render thread.
class MXAbstractProcessingUnit : public Object {
    MIXLO_OBJECT(MXAbstractProcessingUnit)
public:
    MXAbstractProcessingUnit(const StreamFormat& format, std::uint32_t maxFramesToRender);

    // Retains the input unit; setting the same unit again changes nothing.
    void setInputProcessor(const Ref<MXAbstractProcessingUnit>& input);
    const Ref<MXAbstractProcessingUnit>& inputProcessor() const { return input_; }
    void setDelegate(const Ref<Object>& delegate) { delegate_ = delegate; }
    const Ref<Object>& delegate() const { return delegate_; }
    std::uint32_t maxFramesToRender() const { return maxFrames_; }
    const StreamFormat& format() const { return format_; }

    // Renders `numFrames` into `buffer`: -1 when that is more than the largest
    // block, else the input's status (0 with no input, leaving the buffer as it is).
    virtual std::int32_t processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                                       const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags);
    virtual void reset() {}

protected:
    // Pulls the input unit (0 and no change without one).
    std::int32_t pullInput(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                           const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags);

private:
    StreamFormat format_;
    std::uint32_t maxFrames_;
    Ref<MXAbstractProcessingUnit> input_;
    Ref<Object> delegate_;
};

}  // namespace mixlo
