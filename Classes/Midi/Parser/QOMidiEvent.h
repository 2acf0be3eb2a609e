// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/runtime/Object.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// One parsed input event, passed by value from the receive thread to the main
// queue. A SysEx message carries its bytes, F0 to F7, as a data value.
struct QOMidiEvent {
    double time = 0;          // seconds since the first packet the processor received
    Value object;             // SysEx bytes, else nil
    Ref<Object> hidElement;   // the HID element of a HID report's event; the MIDI parser leaves it null
    double value = 0;         // 0 to 127, fractional for 14-bit values
    std::uint8_t status = 0;  // with the channel in the low nibble
    std::uint8_t data = 0;    // note or controller number; 0 for program change, channel pressure, pitch bend, SysEx
};

}  // namespace mixlo
