// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/runtime/Value.h"

namespace mixlo {

// Packed arrays in Data: 32-bit big-endian floats, bytes, RGB565 colours
// (little-endian) and float RGB triples, as the waveform files store them.
namespace PackedArray {

Data dataWithFloatsArray(const std::vector<float>& floats);
std::vector<float> floatsArray(const Data& data);

float floatAtIndex(const Data& data, std::size_t index);
std::size_t countOfFloat(const Data& data);
std::uint8_t unsignedCharAtIndex(const Data& data, std::size_t index);
std::size_t countOfUnsignedChar(const Data& data);
void rgb565AtIndex(const Data& data, std::size_t index, float& red, float& green, float& blue);
std::size_t countOfRGB565Colors(const Data& data);
void rgbFloatAtIndex(const Data& data, std::size_t index, float& red, float& green, float& blue);
std::size_t countOfRGBFloatColors(const Data& data);
bool isEmpty(const Data& data);

}  // namespace PackedArray
}  // namespace mixlo
