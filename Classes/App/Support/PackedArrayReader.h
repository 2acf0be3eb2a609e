// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/runtime/Value.h"

namespace mixlo {

// Reads a packed array (big-endian floats, bytes, little-endian RGB565) held
// as Data or as a growing QOMutableData. The length is taken once, with
// acquire order, when the reader is made: the values below it are complete
// while the analysis goes on appending, and nothing past it is read. The
// reader keeps the buffer alive. Any thread; one reader per thread.
class PackedArrayReader {
public:
    PackedArrayReader() = default;
    // Anything other than data or a QOMutableData reads as empty.
    explicit PackedArrayReader(const Value& array);

    bool isEmpty() const { return length_ == 0; }
    std::size_t countOfUnsignedChar() const { return length_; }
    std::size_t countOfFloat() const { return length_ / 4; }
    std::size_t countOfRGB565Colors() const { return length_ / 2; }

    // False, and the output untouched, for an index at or past the count.
    bool unsignedCharAtIndex(std::size_t index, std::uint8_t& value) const;
    bool floatAtIndex(std::size_t index, float& value) const;
    bool rgb565AtIndex(std::size_t index, float& red, float& green, float& blue) const;

private:
    Value keep_;
    const std::uint8_t* bytes_ = nullptr;
    std::size_t length_ = 0;
};

}  // namespace mixlo
