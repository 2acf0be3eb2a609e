// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQSampleBuffer.h"

#include <algorithm>

namespace mixlo {

void TQSampleBuffer::reallocate(std::uint32_t frames) {
    std::unique_ptr<float[]> block(new float[frames]);
    if (capacity_) std::copy(data_.get(), data_.get() + capacity_, block.get());
    std::fill(block.get() + capacity_, block.get() + frames, 0.0f);
    data_ = std::move(block);
    capacity_ = frames;
}

void TQSampleBuffer::reserve(std::uint32_t frames) {
    if (frames > capacity_) reallocate(frames);
}

void TQSampleBuffer::grow(std::uint32_t frames) {
    if (frames > capacity_) reallocate(frames);
    used_ = frames;
}

void TQSampleBuffer::clear() {
    if (capacity_) std::fill(data_.get(), data_.get() + capacity_, 0.0f);
}

}  // namespace mixlo
