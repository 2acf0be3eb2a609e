// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mixlo {

// A HID element's raw value of `width` bits (9 to 32) in the other byte
// order when `byteOrder` is 2: two bytes swap up to 16 bits, and a wider
// value reverses only its own bytes (three for 17 to 24 bits), so it stays
// in the low bytes. Any other order keeps the value.
inline std::uint32_t hidByteOrdered(std::uint32_t value, std::uint64_t width, std::int64_t byteOrder) {
    if (byteOrder != 2) return value;
    const std::uint64_t bytes = width <= 16 ? 2 : (width + 7) / 8;
    std::uint32_t out = 0;
    for (std::uint64_t i = 0; i < bytes; ++i) out |= ((value >> (8 * i)) & 0xFFu) << (8 * (bytes - 1 - i));
    return out;
}

}  // namespace mixlo
