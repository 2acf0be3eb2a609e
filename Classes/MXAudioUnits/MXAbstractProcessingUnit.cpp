// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/MXAudioUnits/MXAbstractProcessingUnit.h"

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXAbstractProcessingUnit, Object) {}

MXAbstractProcessingUnit::MXAbstractProcessingUnit(const StreamFormat& format, std::uint32_t maxFramesToRender)
    : format_(format), maxFrames_(maxFramesToRender) {}

void MXAbstractProcessingUnit::setInputProcessor(const Ref<MXAbstractProcessingUnit>& input) {
    if (input == input_) return;
    input_ = input;
}

std::int32_t MXAbstractProcessingUnit::pullInput(AudioBufferList* buffer, std::uint32_t numFrames,
                                                 std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp,
                                                 std::uint32_t* renderProcessFlags) {
    if (!input_) return 0;
    return input_->processBuffer(buffer, numFrames, actionFlags, timeStamp, renderProcessFlags);
}

std::int32_t MXAbstractProcessingUnit::processBuffer(AudioBufferList* buffer, std::uint32_t numFrames,
                                                     std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp,
                                                     std::uint32_t* renderProcessFlags) {
    if (numFrames > maxFrames_) return -1;
    return pullInput(buffer, numFrames, actionFlags, timeStamp, renderProcessFlags);
}

}  // namespace mixlo
