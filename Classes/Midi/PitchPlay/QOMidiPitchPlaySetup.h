// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace mixlo {

// A controller's pitch-play buttons and LED colours. For each button kind,
// deck index d (0-based) uses that kind's first channel + d.
struct QOMidiPitchPlaySetup {
    std::uint8_t controllerTurntableCount = 0;
    // All pitch-play buttons and their LEDs: 0 note off, 1 note on, 2 polyphonic
    // pressure, 3 control change, 4 program change, 5 channel pressure, 6 pitch bend.
    std::int32_t buttonsMessageType = 1;
    std::uint8_t actionButtonsFirstMidiChannel = 0;
    std::array<std::uint8_t, 8> actionButtonsMidiData{};  // pads 1...8
    std::uint8_t assignButtonsFirstMidiChannel = 0;
    std::array<std::uint8_t, 8> assignButtonsMidiData{};  // cue points 1...8
    std::uint8_t rangeButtonsFirstMidiChannel = 0;
    std::array<std::uint8_t, 2> rangeButtonsMidiData{};  // down, up
    std::uint8_t pitchShiftButtonsFirstMidiChannel = 0;
    std::array<std::uint8_t, 2> pitchShiftButtonsMidiData{};  // down, up
    std::uint8_t rangeIndicatorColor = 0;                     // the pad at the track's own key
    std::array<std::uint8_t, 8> cuePointColors{};
    std::array<std::uint8_t, 8> cuePointColorsDimmed{};
};

}  // namespace mixlo
