// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

namespace mixlo {

// The engine's float buffer: storage of `capacity()` samples of which the
// owner uses `usedLength()`. Effects reserve, in their constructor, room for
// their longest tempo-sized length (at the slowest tempo), so that `grow` on
// the render thread only moves the used length.
class TQSampleBuffer {
public:
    TQSampleBuffer() = default;

    // Makes the storage hold at least `frames` samples (zeroed where new);
    // the used length stays. Allocates: construction only.
    void reserve(std::uint32_t frames);

    // At least `frames` samples long with `frames` used. Within the capacity
    // only the used length changes (contents stay); beyond it new storage
    // keeps the old samples and zeroes the tail.
    void grow(std::uint32_t frames);

    void clear();

    float* data() { return data_.get(); }
    const float* data() const { return data_.get(); }
    std::uint32_t capacity() const { return capacity_; }
    std::uint32_t usedLength() const { return used_; }

private:
    void reallocate(std::uint32_t frames);

    std::unique_ptr<float[]> data_;
    std::uint32_t capacity_ = 0;
    std::uint32_t used_ = 0;
};

}  // namespace mixlo
