// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Devices/QOMidiHIDInputElement.h"

#include <algorithm>

#include "Classes/Midi/Devices/QOMidiHIDByteOrder.h"
#include "Classes/Midi/Devices/QOMidiHIDOutputElement.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMidiHIDInputElement, QOMidiHIDElement) {}

Ref<QOMidiHIDInputElement> QOMidiHIDInputElement::elementWithKeyNameByteIndexBitIndex(std::string key, std::string name,
                                                                                      std::uint64_t byteIndex,
                                                                                      std::uint8_t bitIndex) {
    return bitElement<QOMidiHIDInputElement>(std::move(key), std::move(name), byteIndex, bitIndex);
}

Ref<QOMidiHIDInputElement> QOMidiHIDInputElement::elementWithKeyNameByteIndexNumBytes(std::string key, std::string name,
                                                                                      std::uint64_t byteIndex,
                                                                                      std::uint64_t numBytes) {
    return bytesElement<QOMidiHIDInputElement>(std::move(key), std::move(name), byteIndex, numBytes);
}

Ref<QOMidiHIDElement> QOMidiHIDInputElement::outputElement() const { return outputElement_; }

void QOMidiHIDInputElement::setEnablerElement(const Ref<QOMidiHIDInputElement>& enabler) {
    enablerElement_ = enabler;
    if (enabler) enabler->setIgnoreForMidiLearn(true);
}

std::optional<std::uint32_t> QOMidiHIDInputElement::hidValueForHidReport(std::span<const std::uint8_t> report) const {
    const std::uint64_t n = std::min<std::uint64_t>(numBits(), 32);
    if (n == 0) return 0u;
    if (!fitsIn(report.size())) return std::nullopt;
    const std::uint8_t* bytes = report.data() + byteIndex();
    const std::uint64_t s = bitIndex(), e = s + n;
    std::uint64_t value = 0;
    if (isUnalignedSpan()) {
        // Report bit s is value bit 0, in the order the bits are numbered.
        for (std::uint64_t i = 0; i < n; ++i) value |= std::uint64_t{(bytes[(s + i) / 8] >> ((s + i) % 8)) & 1u} << i;
        return static_cast<std::uint32_t>(value);
    }
    // The first byte is the most significant, as the bytes are read.
    for (std::uint64_t p = s; p < e;) {
        const std::uint64_t bit = p % 8, width = std::min<std::uint64_t>(8 - bit, e - p);
        const std::uint64_t chunk = bytes[p / 8] & (((1u << width) - 1) << bit);
        const std::int64_t shift = static_cast<std::int64_t>(n) - static_cast<std::int64_t>(p + width);
        value |= shift >= 0 ? chunk << shift : chunk >> -shift;
        p += width;
    }
    return static_cast<std::uint32_t>(value);
}

double QOMidiHIDInputElement::midiValueForHidValue(std::uint32_t hidValue) const {
    const std::uint64_t w = numBits();
    if (w > 32) return 0.0;
    std::int64_t v = 0;
    if (w == 1) {
        v = hidValue != 0 ? 1 : 0;
    } else if (w <= 8) {
        v = isSigned() ? std::int64_t{static_cast<std::int8_t>(hidValue & 0xFF)} : std::int64_t{hidValue & 0xFF};
    } else {
        const std::uint32_t ordered = isUnalignedSpan() ? hidValue : hidByteOrdered(hidValue, w, byteOrder());
        if (w <= 16)
            v = isSigned() ? std::int64_t{static_cast<std::int16_t>(ordered & 0xFFFF)} : std::int64_t{ordered & 0xFFFF};
        else
            v = isSigned() ? std::int64_t{static_cast<std::int32_t>(ordered)} : std::int64_t{ordered};
    }
    const std::int64_t range = effectiveMaxValue() - minValue();
    if (range == 0) return 0.0;
    return static_cast<double>(v - minValue()) / static_cast<double>(range) * 127.0;
}

std::optional<double> QOMidiHIDInputElement::midiValueForHidReport(std::span<const std::uint8_t> report) {
    const std::optional<std::uint32_t> raw = hidValueForHidReport(report);
    if (!raw || *raw == lastHidValue_) return std::nullopt;
    if (enablerElement_ && enablerElement_->hidValueForHidReport(report).value_or(0) == 0) return std::nullopt;
    const std::optional<double> result = midiValueConversion_ ? midiValueConversion_(*raw) : midiValueForHidValue(*raw);
    lastHidValue_ = *raw;
    lastMidiValue_ = result;
    return result;
}

}  // namespace mixlo
