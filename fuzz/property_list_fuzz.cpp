// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as a property list; what reads is written back in both
// forms and read again, so the writer sees every value the reader can make.
#include <cstddef>
#include <cstdint>

#include "platform/runtime/PropertyList.h"

using namespace mixlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    Ref<Error> error;
    Value value = PropertyList::fromData(Data(bytes, bytes + size), &error);
    if (value.isNil()) return 0;
    for (auto format : {PropertyList::Format::XML, PropertyList::Format::Binary}) {
        Data written = PropertyList::toData(value, format, &error);
        if (!written.empty()) PropertyList::fromData(written, &error);
    }
    return 0;
}
