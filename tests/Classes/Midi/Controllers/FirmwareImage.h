// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <iterator>

#include "platform/runtime/Value.h"

namespace mixlo::test {

// Our own image: 96 blocks of 128 data bytes under the non-commercial
// SysEx id 0x7D, each with its number and a checksum. Nothing a real boot
// loader would take; its SHA-256 is the one the program pins.
inline Data firmwareImage() {
    Data image;
    for (int block = 0; block < 96; ++block) {
        const std::uint8_t head[] = {0xF0, 0x7D, 0x01, static_cast<std::uint8_t>(block >> 7),
                                     static_cast<std::uint8_t>(block & 0x7F)};
        image.insert(image.end(), std::begin(head), std::end(head));
        int sum = 0;
        for (int i = 0; i < 128; ++i) {
            const auto byte = static_cast<std::uint8_t>((block * 37 + i * 11 + 5) & 0x7F);
            image.push_back(byte);
            sum += byte;
        }
        image.push_back(static_cast<std::uint8_t>(sum & 0x7F));
        image.push_back(0xF7);
    }
    return image;
}

}  // namespace mixlo::test
