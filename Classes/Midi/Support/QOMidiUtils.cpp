// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Support/QOMidiUtils.h"

#include <array>

#include "platform/runtime/Log.h"

namespace mixlo {

std::string QOMidiUtils::nameOfNote(std::uint8_t note) {
    static constexpr std::array<const char*, 12> kNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                           "F#", "G",  "G#", "A",  "A#", "B"};
    return format("%s%d", kNames[note % 12], note / 12 - 1);
}

}  // namespace mixlo
