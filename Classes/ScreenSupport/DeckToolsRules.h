// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "Classes/Keys/DeviceProfile.h"

namespace mixlo {

// The window-free rules of a deck's tools sheet and its containers.

// The sheet's tools, made by class name (a build may lack some).
inline constexpr const char* kBPMTool = "MXTBPMToolViewController";
inline constexpr const char* kEQTool = "MXTEQToolViewController";
inline constexpr const char* kEffectsTool = "MXTEffectsToolViewController";
inline constexpr const char* kLoopingTool = "MXTLoopingToolViewController";
inline constexpr const char* kCuePointsTool = "MXTCuePointsToolViewController";

// The layout a sheet is built in: both portrait modes share one sheet, and
// so do both landscape ones.
int toolsSheetViewMode(int viewMode);

// The sheet's interface file: tablets and the shortest phones give each deck
// a landscape file of its own ("MXTToolsSheetViewController-2~ipad"); else
// none of its own (the class name).
std::string toolsSheetNibName(int deck, int sheetViewMode, const DeviceProfile& device);

// The sheet's tools in tool-bar order, for the sheet's layout and the device.
std::vector<std::string> toolsSheetToolNames(int sheetViewMode, const DeviceProfile& device);

// Where a container keeps its selected tool in the state dictionary: one key
// per container class and deck for both landscape and portrait, another for
// both waveform layouts.
std::string selectedToolKey(const std::string& containerClass, int deck, int viewMode);

// The slot a requested tool number lands in: wrapped into 0 … count − 1
// (negative numbers too); -1 when there are no tools.
int wrappedToolIndex(int n, std::size_t count);

}  // namespace mixlo
