// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Support/MidiControlTypes.h"

#include <array>

namespace mixlo {

namespace {
constexpr std::array<std::string_view, 6> kControlTypeNames = {"button", "button-blinking", "control",
                                                               "rotary", "rotary-64",       "rotary-absolute"};
}

unsigned MidiControlTypeTagForName(std::string_view name) {
    for (unsigned i = 0; i < kControlTypeNames.size(); ++i)
        if (kControlTypeNames[i] == name) return i + 1;
    return 0;
}

bool MidiControlTypeIsRotary(std::string_view name) {
    const unsigned tag = MidiControlTypeTagForName(name);
    return tag >= 4 && tag <= 6;
}

int MidiNormalizedMessageType(int messageType) { return messageType == 0 ? 1 : messageType; }

}  // namespace mixlo
