// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mixlo {

// Where a VarispeedResampler reads its input: stereo frames by file position.
//
// Called on the render thread, so it must not block or allocate. The
// resampler asks for each frame only once while it keeps moving in one
// direction: going forward every request starts right after the previous
// one, going backward every request ends right before the lowest frame asked
// so far. Only a change of direction or a jump asks for frames again.
class VarispeedSource {
public:
    virtual ~VarispeedSource() = default;
    // Fills channels[0] and channels[1] with the frames first .. first + count - 1.
    // Frames the source does not have (before the start, past the end) are zeros.
    virtual void readFrames(std::int64_t first, std::uint32_t count, float* const* channels) = 0;
};

}  // namespace mixlo
