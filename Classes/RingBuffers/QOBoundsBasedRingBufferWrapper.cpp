// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/RingBuffers/QOBoundsBasedRingBufferWrapper.h"

namespace mixlo {

QOBoundsBasedRingBufferWrapper::QOBoundsBasedRingBufferWrapper(
    std::int64_t criticalSizeForStartReading, std::int64_t lengthToKeepAroundWithoutHavingToFetchNewData,
    std::int64_t idealLengthToFetchEachTime, std::int64_t maximumBufferSize, std::int64_t chunkSize)
    : buffer_(QOBoundsBasedRingBufferCreate(criticalSizeForStartReading, lengthToKeepAroundWithoutHavingToFetchNewData,
                                            idealLengthToFetchEachTime, maximumBufferSize, chunkSize)) {}

QOBoundsBasedRingBufferWrapper::~QOBoundsBasedRingBufferWrapper() { QOBoundsBasedRingBufferFree(buffer_); }

QOPositionalRingBufferWrapper::QOPositionalRingBufferWrapper(std::int64_t size, std::int64_t chunkSize)
    : buffer_(QOPositionalRingBufferCreate(size, chunkSize)) {}

QOPositionalRingBufferWrapper::~QOPositionalRingBufferWrapper() { QOPositionalRingBufferDestroy(buffer_); }

}  // namespace mixlo
