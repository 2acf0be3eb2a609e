// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Devices/QOMidiHIDOutputElement.h"

#include <algorithm>
#include <cmath>

#include "Classes/Midi/Devices/QOMidiHIDByteOrder.h"
#include "Classes/Midi/Devices/QOMidiHIDReportDescriptor.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMidiHIDOutputElement, QOMidiHIDElement) {}

Ref<QOMidiHIDOutputElement> QOMidiHIDOutputElement::elementWithKeyNameByteIndexBitIndex(std::string key,
                                                                                        std::string name,
                                                                                        std::uint64_t byteIndex,
                                                                                        std::uint8_t bitIndex) {
    return bitElement<QOMidiHIDOutputElement>(std::move(key), std::move(name), byteIndex, bitIndex);
}

Ref<QOMidiHIDOutputElement> QOMidiHIDOutputElement::elementWithKeyNameByteIndexNumBytes(std::string key,
                                                                                        std::string name,
                                                                                        std::uint64_t byteIndex,
                                                                                        std::uint64_t numBytes) {
    return bytesElement<QOMidiHIDOutputElement>(std::move(key), std::move(name), byteIndex, numBytes);
}

void QOMidiHIDOutputElement::setMidiValue(double midiValue) {
    setHidValue(hidValueConversion_ ? hidValueConversion_(midiValue) : hidValueForMidiValue(midiValue));
}

std::uint32_t QOMidiHIDOutputElement::hidValueForMidiValue(double m) const {
    const std::uint64_t w = numBits();
    if (w > 32) return 0;
    const double scaled = std::trunc(m * 0.0078125 * static_cast<double>(effectiveMaxValue() + 1 - minValue()));
    // Out of 32 bits (or not a number) the value is clamped rather than undefined.
    const double clamped = std::isnan(scaled) ? 0.0 : std::clamp(scaled, -2147483648.0, 4294967295.0);
    auto raw = static_cast<std::uint32_t>(static_cast<std::int64_t>(clamped) + minValue());
    if (w == 1) return raw != 0 ? 1 : 0;
    if (w > 8) raw = hidByteOrdered(raw, w, byteOrder());
    return w >= 32 ? raw : raw & ((std::uint32_t{1} << w) - 1);
}

void QOMidiHIDOutputElement::setHidValue(std::uint32_t value) {
    QOMidiHIDReportDescriptor* descriptor = reportDescriptor();
    if (!descriptor || !descriptor->hasData()) return;
    std::vector<std::uint8_t>& data = descriptor->data();
    const std::uint64_t n = std::min<std::uint64_t>(numBits(), 32);
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint64_t bit = bitIndex() + i;
        if (byteIndex() >= data.size() || bit / 8 >= data.size() - byteIndex()) return;
        std::uint8_t& byte = data[byteIndex() + bit / 8];
        const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
        byte = (value >> i) & 1u ? byte | mask : byte & static_cast<std::uint8_t>(~mask);
    }
}

void QOMidiHIDOutputElement::setData(std::span<const std::uint8_t> bytes) {
    if (bitIndex() != 0) {
        log("Error: cannot set unaligned HID element data for %@(%@: %@)", classInfo().name(), key(), name());
        return;
    }
    QOMidiHIDReportDescriptor* descriptor = reportDescriptor();
    if (!descriptor || !descriptor->hasData()) return;
    std::vector<std::uint8_t>& data = descriptor->data();
    for (std::uint64_t i = 0; i < numBytes(); ++i) {
        if (byteIndex() >= data.size() || i >= data.size() - byteIndex()) return;
        data[byteIndex() + i] = i < bytes.size() ? bytes[i] : 0;
    }
}

}  // namespace mixlo
