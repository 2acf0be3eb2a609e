// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Mappings/QOMidiHIDElement.h"

#include <algorithm>

#include "Classes/Midi/Support/MidiControlTypes.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMidiHIDElement, Object) {}

QOMidiHIDElement::QOMidiHIDElement(std::string key, std::string name, std::uint64_t byteIndex, std::uint64_t numBits)
    : key_(std::move(key)), name_(std::move(name)), byteIndex_(byteIndex), numBits_(numBits) {}

void QOMidiHIDElement::setMinValue(std::int64_t value) {
    minValue_ = value;
    if (value < 0) isSigned_ = true;
}

void QOMidiHIDElement::setMaxValue(std::int64_t value) {
    maxValue_ = value;
    if (value < 0) isSigned_ = true;
}

std::int64_t QOMidiHIDElement::effectiveMaxValue() const {
    if (maxValue_ != 0) return maxValue_;
    return (std::int64_t{1} << std::min<std::uint64_t>(numBits_, 32)) - 1;
}

std::uint64_t QOMidiHIDElement::numBytes() const { return numBits_ == 0 ? 0 : (numBits_ + bitIndex_ - 1) / 8 + 1; }

std::string QOMidiHIDElement::intrinsicControlType() const {
    if (numBits_ == 0) return {};
    return numBits_ == 1 ? "button" : "control";
}

std::string QOMidiHIDElement::controlType() const {
    return controlType_ && !controlType_->empty() ? *controlType_ : intrinsicControlType();
}

void QOMidiHIDElement::setControlType(const std::string& type) {
    if (controlType_ && *controlType_ == type) return;
    controlType_.reset();
    if (type != intrinsicControlType()) controlType_ = type;
}

unsigned QOMidiHIDElement::controlTypeTag() const { return MidiControlTypeTagForName(controlType()); }

std::int32_t QOMidiHIDElement::midiMessageType() const {
    const unsigned tag = controlTypeTag();
    if (tag == 0) return -1;
    return tag <= 2 ? 1 : 3;
}

void QOMidiHIDElement::setReportDescriptor(QOMidiHIDReportDescriptor* descriptor, std::uint64_t reportSize) {
    reportDescriptor_ = descriptor;
    reportSize_ = reportSize;
}

bool QOMidiHIDElement::fitsIn(std::uint64_t length) const {
    const std::uint64_t bytes = std::max<std::uint64_t>(numBytes(), 1);
    return byteIndex_ < length && bytes <= length - byteIndex_;
}

bool QOMidiHIDElement::isOutOfBounds() const { return !fitsIn(reportSize_); }

bool QOMidiHIDElement::overlapsElement(const QOMidiHIDElement& other) const {
    if (isEqual(other) || other.byteIndex_ == 0 || numBits_ == 0 || other.numBits_ == 0) return false;
    // In 128 bits: a byte index near the top of 64 bits must not wrap round.
    using Wide = unsigned __int128;
    const Wide first = Wide{byteIndex_} * 8 + bitIndex_, last = first + numBits_ - 1;
    const Wide otherFirst = Wide{other.byteIndex_} * 8 + other.bitIndex_, otherLast = otherFirst + other.numBits_ - 1;
    return first <= otherLast && otherFirst <= last;
}

bool QOMidiHIDElement::isEqual(const QOMidiHIDElement& other) const {
    if (this == &other) return true;
    return &classInfo() == &other.classInfo() && key_ == other.key_ && reportDescriptor_ == other.reportDescriptor_;
}

}  // namespace mixlo
