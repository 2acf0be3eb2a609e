// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Panels more than one screen family opens by class name.
inline constexpr const char* kMXTAudioDevicesPanelViewControllerClassName = "MXTAudioDevicesPanelViewController";

}  // namespace mixlo
