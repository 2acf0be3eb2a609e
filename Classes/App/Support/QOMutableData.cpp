// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Support/QOMutableData.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "Classes/App/Support/PackedArray.h"
#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

// Whether [location, location + length) lies within `limit`, without
// wrapping around.
bool within(std::uint64_t location, std::uint64_t length, std::uint64_t limit) {
    return location <= limit && length <= limit - location;
}

}  // namespace

MIXLO_DEFINE_CLASS(QOMutableData, Object) {}

Ref<QOMutableData> QOMutableData::withBytesCapacity(std::uint64_t capacity) {
    std::unique_ptr<std::uint8_t[]> storage(new (std::nothrow) std::uint8_t[capacity > 0 ? capacity : 1]);
    if (!storage) return nullptr;
    return Ref<QOMutableData>(new (std::nothrow) QOMutableData(std::move(storage), capacity));
}

Ref<QOMutableData> QOMutableData::withData(const Data& data) {
    auto made = withBytesCapacity(data.size());
    if (made) made->appendBytes(data.data(), data.size());
    return made;
}

QOMutableData::QOMutableData(std::unique_ptr<std::uint8_t[]> storage, std::uint64_t capacity)
    : storage_(std::move(storage)), maxLength_(capacity) {}

bool QOMutableData::appendBytes(const void* bytes, std::uint64_t length) {
    const std::uint64_t current = length_.load(std::memory_order_relaxed);
    if (!within(current, length, maxLength_)) {
        log("Error: Appending %lu bytes exceeds max length %lu (current length %lu)", length, maxLength_, current);
        return false;
    }
    if (length > 0) std::memcpy(storage_.get() + current, bytes, length);
    length_.store(current + length, std::memory_order_release);
    return true;
}

bool QOMutableData::replaceBytes(std::uint64_t location, std::uint64_t length, const void* bytes) {
    const std::uint64_t current = this->length();
    if (!within(location, length, current)) {
        log("Error: Replacing %lu bytes at %lu out of bounds (current length %lu)", length, location, current);
        return false;
    }
    std::memcpy(storage_.get() + location, bytes, length);
    return true;
}

bool QOMutableData::getBytes(void* destination, std::uint64_t location, std::uint64_t length) const {
    const std::uint64_t current = this->length();
    if (!within(location, length, current)) {
        log("Error: Getting %lu bytes at %lu out of bounds (current length %lu)", length, location, current);
        return false;
    }
    std::memcpy(destination, storage_.get() + location, length);
    return true;
}

Data QOMutableData::parseToData() const { return Data(storage_.get(), storage_.get() + length()); }

bool QOMutableData::appendFloat(float value) {
    Data bytes;
    PackedArray::appendFloat(bytes, value);
    return appendBytes(bytes.data(), 4);
}

bool QOMutableData::replaceFloat(float value, std::uint64_t index) {
    Data bytes;
    PackedArray::appendFloat(bytes, value);
    return index <= UINT64_MAX / 4 ? replaceBytes(index * 4, 4, bytes.data())
                                   : replaceBytes(UINT64_MAX, 4, bytes.data());
}

float QOMutableData::floatAtIndex(std::uint64_t index) const {
    std::uint8_t b[4] = {0, 0, 0, 0};
    if (index > UINT64_MAX / 4 || !getBytes(b, index * 4, 4)) return 0.0f;
    return std::bit_cast<float>((std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) |
                                b[3]);
}

std::uint8_t QOMutableData::unsignedCharAtIndex(std::uint64_t index) const {
    std::uint8_t value = 0;
    getBytes(&value, index, 1);
    return value;
}

bool QOMutableData::appendRGB565(float red, float green, float blue) {
    Data bytes;
    PackedArray::appendRGB565(bytes, red, green, blue);
    return appendBytes(bytes.data(), 2);
}

void QOMutableData::rgb565AtIndex(std::uint64_t index, float& red, float& green, float& blue) const {
    Data bytes(2, 0);
    if (index > UINT64_MAX / 2 || !getBytes(bytes.data(), index * 2, 2)) bytes.assign(2, 0);
    PackedArray::rgb565AtIndex(bytes, 0, red, green, blue);
}

void QOMutableData::rgb565AtInterpolatedIndex(float position, float& red, float& green, float& blue) const {
    const float base = std::floor(position);
    const auto index = base > 0.0f ? static_cast<std::uint64_t>(base) : 0;
    float r0, g0, b0, r1, g1, b1;
    rgb565AtIndex(index, r0, g0, b0);
    rgb565AtIndex(index + 1, r1, g1, b1);
    const float t = position - base;
    red = r0 + t * (r1 - r0);
    green = g0 + t * (g1 - g0);
    blue = b0 + t * (b1 - b0);
}

bool QOMutableData::appendRGBFloat(float red, float green, float blue) {
    Data bytes;
    PackedArray::appendRGBFloat(bytes, red, green, blue);
    return appendBytes(bytes.data(), 12);
}

void QOMutableData::rgbFloatAtIndex(std::uint64_t index, float& red, float& green, float& blue) const {
    const std::uint64_t first = index > UINT64_MAX / 3 ? UINT64_MAX / 4 + 1 : index * 3;
    red = floatAtIndex(first);
    green = floatAtIndex(first + 1);
    blue = floatAtIndex(first + 2);
}

bool QOMutableData::appendFloatsFromFloatData(const Data& floats) {
    return appendBytes(floats.data(), PackedArray::countOfFloat(floats) * 4);
}

bool QOMutableData::appendRGB565FromRGB565Data(const Data& colors) {
    return appendBytes(colors.data(), PackedArray::countOfRGB565Colors(colors) * 2);
}

}  // namespace mixlo
