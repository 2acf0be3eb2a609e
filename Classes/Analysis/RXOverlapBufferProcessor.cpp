// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/RXOverlapBufferProcessor.h"

#include <algorithm>

namespace mixlo {

RXOverlapBufferProcessor::RXOverlapBufferProcessor(std::int32_t size, std::int32_t hop)
    : buffer_(kCapacity), size_(std::clamp(size, 1, kCapacity / 2)), nonOverlapSize_(std::clamp(hop, 1, size_)) {}

void RXOverlapBufferProcessor::processNextChunk(const float* values, std::int32_t count,
                                                RXOverlapBufferProcessorDelegate& delegate) {
    // At most capacity - size values at once: with less than a block held
    // after moving, a piece that size always fits.
    while (count > 0) {
        const std::int32_t piece = std::min(count, kCapacity - size_);
        appendPiece(values, piece, delegate);
        values += piece;
        count -= piece;
    }
}

void RXOverlapBufferProcessor::appendPiece(const float* values, std::int32_t count,
                                           RXOverlapBufferProcessorDelegate& delegate) {
    if (occupied_ + count > kCapacity) {
        std::copy(buffer_.begin() + startIndex_, buffer_.begin() + occupied_, buffer_.begin());
        occupied_ -= startIndex_;
        startIndex_ = 0;
    }
    std::copy(values, values + count, buffer_.begin() + occupied_);
    occupied_ += count;
    while (startIndex_ + size_ <= occupied_) {
        delegate.rxOverlapBufferProcessor(*this, buffer_.data() + startIndex_);
        startIndex_ += nonOverlapSize_;
    }
}

}  // namespace mixlo
