// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "Classes/Midi/Mappings/QOMidiHIDElement.h"

namespace mixlo {

class QOMidiHIDOutputElement;

// An element read from incoming reports and turned into a value on the MIDI
// scale 0 to 127. It remembers its last raw value, so an unchanged report
// reports nothing. Main thread.
class QOMidiHIDInputElement : public QOMidiHIDElement {
    MIXLO_OBJECT(QOMidiHIDInputElement)
public:
    using MidiValueConversion = std::function<double(std::uint32_t hidValue)>;

    using QOMidiHIDElement::QOMidiHIDElement;
    // One bit at `bitIndex`; `numBytes` whole bytes from bit 0.
    static Ref<QOMidiHIDInputElement> elementWithKeyNameByteIndexBitIndex(std::string key, std::string name,
                                                                          std::uint64_t byteIndex,
                                                                          std::uint8_t bitIndex);
    static Ref<QOMidiHIDInputElement> elementWithKeyNameByteIndexNumBytes(std::string key, std::string name,
                                                                          std::uint64_t byteIndex,
                                                                          std::uint64_t numBytes);

    Ref<QOMidiHIDElement> outputElement() const override;
    void setOutputElement(const Ref<QOMidiHIDOutputElement>& element) { outputElement_ = element; }
    // Another element that must read non-zero for this one to report; it is kept out of MIDI learn.
    const Ref<QOMidiHIDInputElement>& enablerElement() const { return enablerElement_; }
    void setEnablerElement(const Ref<QOMidiHIDInputElement>& enabler);
    void setMidiValueConversionBlock(MidiValueConversion block) { midiValueConversion_ = std::move(block); }

    // The element's raw bits in the report; none when the report ends before the element does.
    std::optional<std::uint32_t> hidValueForHidReport(std::span<const std::uint8_t> report) const;
    // The raw value on the MIDI scale (0 when the range is empty or the element wider than 32 bits).
    double midiValueForHidValue(std::uint32_t hidValue) const;
    // The value to report for this report, or none when the element did not
    // change, its enabler reads 0 or the report is too short for it.
    std::optional<double> midiValueForHidReport(std::span<const std::uint8_t> report);

    std::uint32_t lastHidValue() const { return lastHidValue_; }
    std::optional<double> lastMidiValue() const { return lastMidiValue_; }

private:
    Ref<QOMidiHIDOutputElement> outputElement_;
    Ref<QOMidiHIDInputElement> enablerElement_;
    MidiValueConversion midiValueConversion_;
    std::uint32_t lastHidValue_ = 0;
    std::optional<double> lastMidiValue_;
};

}  // namespace mixlo
