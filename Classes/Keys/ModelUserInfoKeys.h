// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// The DJ model's user-information flags of a controller's own audio interface.
inline constexpr const char* kQOTMidiHardwareAudioShowSwitch = "QOTMidiHardwareAudioShowSwitch";
inline constexpr const char* kQOTMidiHardwareAudioDisabled = "QOTMidiHardwareAudioDisabled";
// Set while a docking controller is connected: inverting the speed scale also inverts the slider.
inline constexpr const char* kMXInvertSpeedSliderWhenInvertingScale = "MXInvertSpeedSliderWhenInvertingScale";

}  // namespace mixlo
