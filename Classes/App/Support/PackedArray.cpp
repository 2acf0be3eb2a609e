// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Support/PackedArray.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace mixlo::PackedArray {

Data dataWithFloatsArray(const std::vector<float>& floats) {
    Data data(floats.size() * 4);
    for (std::size_t i = 0; i < floats.size(); ++i) {
        std::uint32_t bits = std::bit_cast<std::uint32_t>(floats[i]);
        data[i * 4] = static_cast<std::uint8_t>(bits >> 24);
        data[i * 4 + 1] = static_cast<std::uint8_t>(bits >> 16);
        data[i * 4 + 2] = static_cast<std::uint8_t>(bits >> 8);
        data[i * 4 + 3] = static_cast<std::uint8_t>(bits);
    }
    return data;
}

std::vector<float> floatsArray(const Data& data) {
    std::vector<float> floats(countOfFloat(data));
    for (std::size_t i = 0; i < floats.size(); ++i) floats[i] = floatAtIndex(data, i);
    return floats;
}

float floatAtIndex(const Data& data, std::size_t index) { return floatFromBytes(data.data() + index * 4); }

float floatFromBytes(const std::uint8_t* p) {
    std::uint32_t bits = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    return std::bit_cast<float>(bits);
}

std::size_t countOfFloat(const Data& data) { return data.size() / 4; }

std::uint8_t unsignedCharAtIndex(const Data& data, std::size_t index) { return data[index]; }

std::size_t countOfUnsignedChar(const Data& data) { return data.size(); }

void rgb565AtIndex(const Data& data, std::size_t index, float& red, float& green, float& blue) {
    rgb565FromBytes(data.data() + index * 2, red, green, blue);
}

void rgb565FromBytes(const std::uint8_t* p, float& red, float& green, float& blue) {
    std::uint16_t v = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    red = static_cast<float>((v >> 8) & 0xF8) / 255.0f;
    green = static_cast<float>((v >> 3) & 0xFC) / 255.0f;
    blue = static_cast<float>((v << 3) & 0xF8) / 255.0f;
}

std::size_t countOfRGB565Colors(const Data& data) { return data.size() / 2; }

void rgbFloatAtIndex(const Data& data, std::size_t index, float& red, float& green, float& blue) {
    red = floatAtIndex(data, index * 3);
    green = floatAtIndex(data, index * 3 + 1);
    blue = floatAtIndex(data, index * 3 + 2);
}

std::size_t countOfRGBFloatColors(const Data& data) { return countOfFloat(data) / 3; }

bool isEmpty(const Data& data) { return data.empty(); }

namespace {

void putFloat(std::uint8_t* p, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    p[0] = static_cast<std::uint8_t>(bits >> 24);
    p[1] = static_cast<std::uint8_t>(bits >> 16);
    p[2] = static_cast<std::uint8_t>(bits >> 8);
    p[3] = static_cast<std::uint8_t>(bits);
}

// Components outside 0 ... 1 are clamped (NaN counts as 0): converting them
// unclamped is undefined and shifted negatives into the neighbouring fields.
std::uint32_t componentByte(float c) {
    if (!(c > 0.0f)) return 0;
    if (c > 1.0f) c = 1.0f;
    return static_cast<std::uint32_t>(c * 255.0f);
}

}  // namespace

void appendFloat(Data& data, float value) {
    data.resize(data.size() + 4);
    putFloat(data.data() + data.size() - 4, value);
}

void replaceFloat(Data& data, float value, std::size_t index) {
    if (index >= countOfFloat(data)) throw std::out_of_range("replaceFloat: index past the end");
    putFloat(data.data() + index * 4, value);
}

void appendFloatsFromFloatData(Data& data, const Data& floats) {
    data.insert(data.end(), floats.begin(), floats.begin() + static_cast<std::ptrdiff_t>(countOfFloat(floats) * 4));
}

void appendUnsignedChar(Data& data, std::uint8_t value) { data.push_back(value); }

void replaceUnsignedChar(Data& data, std::uint8_t value, std::size_t index) {
    if (index >= data.size()) throw std::out_of_range("replaceUnsignedChar: index past the end");
    data[index] = value;
}

void appendUnsignedCharFromUnsignedCharData(Data& data, const Data& bytes) {
    data.insert(data.end(), bytes.begin(), bytes.end());
}

std::uint16_t rgb565(float red, float green, float blue) {
    return static_cast<std::uint16_t>(((componentByte(red) << 8) & 0xF800) | (((componentByte(green) >> 2) & 63) << 5) |
                                      (componentByte(blue) >> 3));
}

void appendRGB565(Data& data, float red, float green, float blue) {
    const std::uint16_t v = rgb565(red, green, blue);
    data.push_back(static_cast<std::uint8_t>(v & 0xFF));
    data.push_back(static_cast<std::uint8_t>(v >> 8));
}

void appendRGB565FromRGB565Data(Data& data, const Data& colors) {
    data.insert(data.end(), colors.begin(),
                colors.begin() + static_cast<std::ptrdiff_t>(countOfRGB565Colors(colors) * 2));
}

void appendRGBFloat(Data& data, float red, float green, float blue) {
    appendFloat(data, red);
    appendFloat(data, green);
    appendFloat(data, blue);
}

void appendRGBFloatFromRGBFloatData(Data& data, const Data& colors) {
    data.insert(data.end(), colors.begin(),
                colors.begin() + static_cast<std::ptrdiff_t>(countOfRGBFloatColors(colors) * 12));
}

void removeAllObjects(Data& data) { data.clear(); }

}  // namespace mixlo::PackedArray
