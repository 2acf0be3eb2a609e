// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

class QOMidiHIDReportDescriptor;

// One named field of a controller's HID report: a button bit, a knob byte, a
// 16-bit fader, an LED bit. It starts at bit `bitIndex` of byte `byteIndex`
// (byte 0 holds the report id) and is `numBits` wide; values up to 32 bits
// are read or written. The input and output kinds (HID definitions) read it
// from a report or write it into one; the mapping records only ask for its
// key, name and the kind of MIDI message its values are taken as. Main thread.
class QOMidiHIDElement : public Object {
    MIXLO_OBJECT(QOMidiHIDElement)
public:
    QOMidiHIDElement() = default;
    QOMidiHIDElement(std::string key, std::string name, std::uint64_t byteIndex, std::uint64_t numBits);

    virtual std::string key() const { return key_; }
    virtual std::string name() const { return name_; }
    std::uint64_t byteIndex() const { return byteIndex_; }
    std::uint8_t bitIndex() const { return bitIndex_; }
    void setBitIndex(std::uint8_t bit) { bitIndex_ = bit % 8; }
    std::uint64_t numBits() const { return numBits_; }
    // 2 (the default): the first report byte is the least significant on
    // input, and the most significant byte goes first on output; 1 the other way.
    std::int64_t byteOrder() const { return byteOrder_; }
    void setByteOrder(std::int64_t order) { byteOrder_ = order; }
    bool isSigned() const { return isSigned_; }
    void setIsSigned(bool isSigned) { isSigned_ = isSigned; }
    std::int64_t minValue() const { return minValue_; }
    std::int64_t maxValue() const { return maxValue_; }
    // A negative bound makes the raw value two's complement.
    void setMinValue(std::int64_t value);
    void setMaxValue(std::int64_t value);
    // The maximum as read: 2^numBits - 1 while none is set (up to 32 bits).
    std::int64_t effectiveMaxValue() const;
    bool flipped() const { return flipped_; }
    void setFlipped(bool flipped) { flipped_ = flipped; }
    bool ignoreForMidiLearn() const { return ignoreForMidiLearn_; }
    void setIgnoreForMidiLearn(bool ignore) { ignoreForMidiLearn_ = ignore; }

    // The bytes the element touches; 0 for no bits.
    std::uint64_t numBytes() const;
    // Empty for 0 bits, "button" for 1, "control" for more.
    std::string intrinsicControlType() const;
    // The type set, else the intrinsic one; a type equal to the intrinsic one is not kept.
    virtual std::string controlType() const;
    void setControlType(const std::string& type);
    unsigned controlTypeTag() const;
    // −1 with no control type, 1 (note on) for buttons, 3 (control change) for the rest.
    virtual std::int32_t midiMessageType() const;
    // The output element of the same key (input elements); none here.
    virtual Ref<QOMidiHIDElement> outputElement() const { return nullptr; }

    // The report the element belongs to (not retained) and that report's size; set by the report.
    QOMidiHIDReportDescriptor* reportDescriptor() const { return reportDescriptor_; }
    void setReportDescriptor(QOMidiHIDReportDescriptor* descriptor, std::uint64_t reportSize);
    // The element reaches past the end of its report.
    bool isOutOfBounds() const;
    // The bit ranges meet; never for an equal element or one that starts in byte 0.
    bool overlapsElement(const QOMidiHIDElement& other) const;
    // The same object, or the same key in the same report (of the same class).
    bool isEqual(const QOMidiHIDElement& other) const;
    // Whether a report of `length` bytes holds the whole element.
    bool fitsIn(std::uint64_t length) const;

protected:
    // The two common shapes: one bit at `bitIndex`, and `numBytes` whole bytes from bit 0.
    template <class Element>
    static Ref<Element> bitElement(std::string key, std::string name, std::uint64_t byteIndex, std::uint8_t bitIndex) {
        auto element = make<Element>(std::move(key), std::move(name), byteIndex, 1);
        element->setBitIndex(bitIndex);
        return element;
    }
    template <class Element>
    static Ref<Element> bytesElement(std::string key, std::string name, std::uint64_t byteIndex,
                                     std::uint64_t numBytes) {
        return make<Element>(std::move(key), std::move(name), byteIndex, numBytes * 8);
    }
    // Starts past bit 0 and spans bytes: assembled little-endian, byte order ignored.
    bool isUnalignedSpan() const { return bitIndex_ != 0 && bitIndex_ + numBits_ > 8; }

private:
    std::string key_;
    std::string name_;
    std::uint64_t byteIndex_ = 0;
    std::uint8_t bitIndex_ = 0;
    std::uint64_t numBits_ = 0;
    std::int64_t byteOrder_ = 2;
    bool isSigned_ = false;
    std::int64_t minValue_ = 0;
    std::int64_t maxValue_ = 0;
    std::optional<std::string> controlType_;
    bool flipped_ = false;
    bool ignoreForMidiLearn_ = false;
    QOMidiHIDReportDescriptor* reportDescriptor_ = nullptr;
    std::uint64_t reportSize_ = 0;
};

}  // namespace mixlo
