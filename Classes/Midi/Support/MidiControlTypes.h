// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace mixlo {

// The tags of the "controlType" names of mapping files and HID elements:
// "button" 1, "button-blinking" 2, "control" 3, "rotary" 4, "rotary-64" 5,
// "rotary-absolute" 6; any other name (case counts), or none, is 0, which
// callers treat as a plain control.
unsigned MidiControlTypeTagForName(std::string_view name);
// True for the rotary tags 4, 5 and 6.
bool MidiControlTypeIsRotary(std::string_view name);

// MIDI message types are the status byte's high nibble less 8 (0 note off,
// 1 note on, ... 6 pitch bend, 7 system). Matching compares normalised types,
// so a mapping stored as note off also receives note-on messages and the
// other way round: note off (0) becomes note on (1), the rest stay as they are.
int MidiNormalizedMessageType(int messageType);

}  // namespace mixlo
