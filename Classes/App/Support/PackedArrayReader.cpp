// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Support/PackedArrayReader.h"

#include "Classes/App/Support/PackedArray.h"
#include "Classes/App/Support/QOMutableData.h"

namespace mixlo {

PackedArrayReader::PackedArrayReader(const Value& array) : keep_(array) {
    if (keep_.kind() == Value::Kind::Data) {
        bytes_ = keep_.dataValue().data();
        length_ = keep_.dataValue().size();
    } else if (auto* buffer = dynamic_cast<QOMutableData*>(keep_.object())) {
        length_ = static_cast<std::size_t>(buffer->length());
        bytes_ = buffer->bytes();
    }
}

bool PackedArrayReader::unsignedCharAtIndex(std::size_t index, std::uint8_t& value) const {
    if (index >= countOfUnsignedChar()) return false;
    value = bytes_[index];
    return true;
}

bool PackedArrayReader::floatAtIndex(std::size_t index, float& value) const {
    if (index >= countOfFloat()) return false;
    value = PackedArray::floatFromBytes(bytes_ + index * 4);
    return true;
}

bool PackedArrayReader::rgb565AtIndex(std::size_t index, float& red, float& green, float& blue) const {
    if (index >= countOfRGB565Colors()) return false;
    PackedArray::rgb565FromBytes(bytes_ + index * 2, red, green, blue);
    return true;
}

}  // namespace mixlo
