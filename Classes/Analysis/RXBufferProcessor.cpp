// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/RXBufferProcessor.h"

#include <algorithm>

namespace mixlo {

RXBufferProcessor::RXBufferProcessor(std::int32_t size)
    : buffer_(static_cast<std::size_t>(std::max(1, size))), size_(std::max(1, size)), free_(size_) {}

void RXBufferProcessor::processNextChunk(const float* values, std::int32_t count, RXBufferProcessorDelegate& delegate) {
    if (count < 1) return;
    const std::int32_t held = size_ - free_;
    if (count < free_) {
        std::copy(values, values + count, buffer_.begin() + held);
        free_ -= count;
        return;
    }
    std::copy(values, values + free_, buffer_.begin() + held);
    delegate.rxBufferProcessor(*this, buffer_.data());
    values += free_;
    count -= free_;
    while (count >= size_) {
        delegate.rxBufferProcessor(*this, values);
        values += size_;
        count -= size_;
    }
    std::copy(values, values + count, buffer_.begin());
    free_ = size_ - count;
}

}  // namespace mixlo
