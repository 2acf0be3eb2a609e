// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Panels more than one screen family opens by class name.
inline constexpr const char* kMXTAudioDevicesPanelViewControllerClassName = "MXTAudioDevicesPanelViewController";
// The web message and web panel views, which the checkers make.
inline constexpr const char* kQOTWebNotificationViewControllerClassName = "QOTWebNotificationViewController";
inline constexpr const char* kQOTWebPanelViewControllerClassName = "QOTWebPanelViewController";

}  // namespace mixlo
