// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "Classes/Midi/Mappings/QOMidiHIDElement.h"

namespace mixlo {

// An element written into its report's buffer (an LED, a display segment)
// from a value on the MIDI scale. Writes never reach past the buffer. Main thread.
class QOMidiHIDOutputElement : public QOMidiHIDElement {
    MIXLO_OBJECT(QOMidiHIDOutputElement)
public:
    using HidValueConversion = std::function<std::uint32_t(double midiValue)>;

    using QOMidiHIDElement::QOMidiHIDElement;
    static Ref<QOMidiHIDOutputElement> elementWithKeyNameByteIndexBitIndex(std::string key, std::string name,
                                                                           std::uint64_t byteIndex,
                                                                           std::uint8_t bitIndex);
    static Ref<QOMidiHIDOutputElement> elementWithKeyNameByteIndexNumBytes(std::string key, std::string name,
                                                                           std::uint64_t byteIndex,
                                                                           std::uint64_t numBytes);

    // Written when the report's buffer is made.
    std::uint32_t defaultHidValue() const { return defaultHidValue_; }
    void setDefaultHidValue(std::uint32_t value) { defaultHidValue_ = value; }
    void setHidValueConversionBlock(HidValueConversion block) { hidValueConversion_ = std::move(block); }

    void setMidiValue(double midiValue);
    // The raw value for a MIDI value: value / 128 of the range (not / 127), in the element's byte order.
    std::uint32_t hidValueForMidiValue(double midiValue) const;
    // Value bit i to report bit bitIndex + i, least significant first; nothing without a buffer.
    void setHidValue(std::uint32_t value);
    // Copies bytes into an element that starts at bit 0 and zeroes the rest of
    // it; any other element is refused with an "Error:" line.
    void setData(std::span<const std::uint8_t> bytes);

private:
    std::uint32_t defaultHidValue_ = 0;
    HidValueConversion hidValueConversion_;
};

}  // namespace mixlo
