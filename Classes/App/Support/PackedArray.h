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

// One value from its bytes: a big-endian float (4 bytes), an RGB565 colour (2 bytes).
float floatFromBytes(const std::uint8_t* bytes);
void rgb565FromBytes(const std::uint8_t* bytes, float& red, float& green, float& blue);

float floatAtIndex(const Data& data, std::size_t index);
std::size_t countOfFloat(const Data& data);
std::uint8_t unsignedCharAtIndex(const Data& data, std::size_t index);
std::size_t countOfUnsignedChar(const Data& data);
void rgb565AtIndex(const Data& data, std::size_t index, float& red, float& green, float& blue);
std::size_t countOfRGB565Colors(const Data& data);
void rgbFloatAtIndex(const Data& data, std::size_t index, float& red, float& green, float& blue);
std::size_t countOfRGBFloatColors(const Data& data);
bool isEmpty(const Data& data);

// The writers of growable buffers: they append in the layouts above, and the
// buffer grows as needed (reserve the expected size first). A replace at or
// past the end throws std::out_of_range and writes nothing.
void appendFloat(Data& data, float value);
void replaceFloat(Data& data, float value, std::size_t index);
void appendFloatsFromFloatData(Data& data, const Data& floats);
void appendUnsignedChar(Data& data, std::uint8_t value);
void replaceUnsignedChar(Data& data, std::uint8_t value, std::size_t index);
void appendUnsignedCharFromUnsignedCharData(Data& data, const Data& bytes);
// Components 0 ... 1 (others clamped, NaN as 0); trunc(c * 255) gives the 5, 6 and 5 top bits.
std::uint16_t rgb565(float red, float green, float blue);
void appendRGB565(Data& data, float red, float green, float blue);
void appendRGB565FromRGB565Data(Data& data, const Data& colors);
void appendRGBFloat(Data& data, float red, float green, float blue);
void appendRGBFloatFromRGBFloatData(Data& data, const Data& colors);
// Empties the buffer and keeps its storage.
void removeAllObjects(Data& data);

}  // namespace PackedArray
}  // namespace mixlo
