// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Keys/PanelClasses.h"

namespace mixlo {

// Classes the deck screens reach by name: present when their libraries are built.
inline constexpr const char* kMXWaveFormViewClassName = "MXWaveFormView";
inline constexpr const char* kMXTRecordingPanelControllerClassName = "MXTRecordingPanelController";
inline constexpr const char* kMXTHistorySessionPanelControllerClassName = "MXTHistorySessionPanelController";
inline constexpr const char* kMXTAutomixPanelControllerClassName = "MXTAutomixPanelController";
inline constexpr const char* kMXTSettingsPanelControllerClassName = "MXTSettingsPanelController";
inline constexpr const char* kMXTInfoPanelViewControllerClassName = "MXTInfoPanelViewController";
inline constexpr const char* kMXTThemePanelViewControllerClassName = "MXTThemePanelViewController";

// Registers the deck screens, their widgets and the UI classes their interface
// files name, and makes view controllers load device variants of their files.
void registerDeckScreenClasses();

}  // namespace mixlo
