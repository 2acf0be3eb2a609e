// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace mixlo {

class QOMidiUtils {
public:
    // The note's name and octave: C, C#, D, ... B by note mod 12, then the
    // octave note / 12 - 1 (60 is "C4", 0 is "C-1", 127 is "G9").
    static std::string nameOfNote(std::uint8_t note);
};

}  // namespace mixlo
