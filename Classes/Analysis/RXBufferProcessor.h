// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace mixlo {

class RXBufferProcessor;

class RXBufferProcessorDelegate {
public:
    virtual ~RXBufferProcessorDelegate() = default;
    // `chunk` holds the processor's size() consecutive values.
    virtual void rxBufferProcessor(RXBufferProcessor& processor, const float* chunk) = 0;
};

// Cuts a stream of values into consecutive chunks of a fixed size. Values
// that never complete a chunk are never reported.
class RXBufferProcessor {
public:
    explicit RXBufferProcessor(std::int32_t size);
    // Reports every chunk completed by these values, in order; a count below
    // 1 does nothing.
    void processNextChunk(const float* values, std::int32_t count, RXBufferProcessorDelegate& delegate);
    std::int32_t size() const { return size_; }

private:
    std::vector<float> buffer_;
    std::int32_t size_;
    std::int32_t free_;
};

}  // namespace mixlo
