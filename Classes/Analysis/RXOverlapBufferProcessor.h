// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace mixlo {

class RXOverlapBufferProcessor;

class RXOverlapBufferProcessorDelegate {
public:
    virtual ~RXOverlapBufferProcessorDelegate() = default;
    // `block` holds the processor's size() consecutive values.
    virtual void rxOverlapBufferProcessor(RXOverlapBufferProcessor& processor, const float* block) = 0;
};

// Cuts a stream into overlapping blocks: one of size() values every hop()
// values. Its store moves data only when it would overflow; a call of any
// length is taken in pieces that fit.
class RXOverlapBufferProcessor {
public:
    static constexpr std::int32_t kCapacity = 131072;

    // Size 1 ... kCapacity / 2, hop 1 ... size.
    RXOverlapBufferProcessor(std::int32_t size, std::int32_t hop);
    void processNextChunk(const float* values, std::int32_t count, RXOverlapBufferProcessorDelegate& delegate);
    std::int32_t size() const { return size_; }
    std::int32_t hop() const { return nonOverlapSize_; }

private:
    void appendPiece(const float* values, std::int32_t count, RXOverlapBufferProcessorDelegate& delegate);

    std::vector<float> buffer_;
    std::int32_t size_;
    std::int32_t nonOverlapSize_;
    std::int32_t occupied_ = 0;
    std::int32_t startIndex_ = 0;
};

}  // namespace mixlo
