// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ScreenSupport/DeckToolsRules.h"

#include "Classes/App/Support/QOExtensions.h"

namespace mixlo {

namespace {
constexpr const char* kSheetClass = "MXTToolsSheetViewController";
}  // namespace

int toolsSheetViewMode(int viewMode) {
    if (viewMode == 3) return 2;
    if (viewMode == 0 || viewMode == 1) return 0;
    return viewMode;
}

std::string toolsSheetNibName(int deck, int sheetViewMode, const DeviceProfile& device) {
    if (sheetViewMode == 0 && !device.iPhone4Inch())
        return std::string(kSheetClass) + "-" + std::to_string(deck) + device.platformSuffix();
    return kSheetClass;
}

std::vector<std::string> toolsSheetToolNames(int sheetViewMode, const DeviceProfile& device) {
    if (sheetViewMode == 2) return {kBPMTool, kEQTool, kEffectsTool, kLoopingTool, kCuePointsTool};
    if (device.iPhone4Inch()) return {kEQTool, kEffectsTool, kLoopingTool, kCuePointsTool};
    return {kBPMTool, kEQTool, kEffectsTool, kLoopingTool};
}

std::string selectedToolKey(const std::string& containerClass, int deck, int viewMode) {
    constexpr int kFolded[] = {0, 1, 0, 1};
    const int folded = viewMode >= 0 && viewMode <= 3 ? kFolded[viewMode] : viewMode;
    return containerClass + "-" + std::to_string(deck) + MXTToolsViewModeSuffix(folded);
}

int wrappedToolIndex(int n, std::size_t count) {
    if (count == 0) return -1;
    const int c = static_cast<int>(count);
    return ((n % c) + c) % c;
}

}  // namespace mixlo
