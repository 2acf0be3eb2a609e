// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// A byte buffer of fixed capacity holding a packed array (big-endian floats,
// bytes, little-endian RGB565 colours or RGB-float triples): the song-side
// store of a growing waveform. It never grows or moves, and it publishes its
// length with release order after the bytes are in place, so one thread may
// read (acquiring the length) while another appends. Out-of-range calls are
// logged and change nothing; reads past the end give 0. It is an object so
// that a song's waveform result can hand out the growing buffer itself.
class QOMutableData : public Object {
    MIXLO_OBJECT(QOMutableData)
public:
    // Null when the storage cannot be had.
    static Ref<QOMutableData> withBytesCapacity(std::uint64_t capacity);
    static Ref<QOMutableData> withFloatCapacity(std::uint64_t n) { return withBytesCapacity(n * 4); }
    static Ref<QOMutableData> withUnsignedCharCapacity(std::uint64_t n) { return withBytesCapacity(n); }
    static Ref<QOMutableData> withRGB565Capacity(std::uint64_t n) { return withBytesCapacity(n * 2); }
    static Ref<QOMutableData> withRGBFloatCapacity(std::uint64_t n) { return withBytesCapacity(n * 12); }
    static Ref<QOMutableData> withData(const Data& data);

    bool appendBytes(const void* bytes, std::uint64_t length);
    bool replaceBytes(std::uint64_t location, std::uint64_t length, const void* bytes);
    bool getBytes(void* destination, std::uint64_t location, std::uint64_t length) const;
    std::uint64_t length() const { return length_.load(std::memory_order_acquire); }
    std::uint64_t capacity() const { return maxLength_; }
    const std::uint8_t* bytes() const { return storage_.get(); }
    bool isEmpty() const { return length() == 0; }
    void removeAllObjects() { length_.store(0, std::memory_order_release); }
    Data parseToData() const;

    bool appendFloat(float value);
    bool replaceFloat(float value, std::uint64_t index);
    float floatAtIndex(std::uint64_t index) const;
    std::uint64_t countOfFloat() const { return length() / 4; }

    bool appendUnsignedChar(std::uint8_t value) { return appendBytes(&value, 1); }
    bool replaceUnsignedChar(std::uint8_t value, std::uint64_t index) { return replaceBytes(index, 1, &value); }
    std::uint8_t unsignedCharAtIndex(std::uint64_t index) const;
    std::uint64_t countOfUnsignedChar() const { return length(); }

    bool appendRGB565(float red, float green, float blue);
    void rgb565AtIndex(std::uint64_t index, float& red, float& green, float& blue) const;
    void rgb565AtInterpolatedIndex(float position, float& red, float& green, float& blue) const;
    std::uint64_t countOfRGB565Colors() const { return length() / 2; }

    bool appendRGBFloat(float red, float green, float blue);
    void rgbFloatAtIndex(std::uint64_t index, float& red, float& green, float& blue) const;
    std::uint64_t countOfRGBFloatColors() const { return countOfFloat() / 3; }

    // Whole elements of a packed source, appended as one (all or nothing).
    bool appendFloatsFromFloatData(const Data& floats);
    bool appendRGB565FromRGB565Data(const Data& colors);

private:
    QOMutableData(std::unique_ptr<std::uint8_t[]> storage, std::uint64_t capacity);

    std::unique_ptr<std::uint8_t[]> storage_;
    std::uint64_t maxLength_;
    std::atomic<std::uint64_t> length_{0};
};

}  // namespace mixlo
