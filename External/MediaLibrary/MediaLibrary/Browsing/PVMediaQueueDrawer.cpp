// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaQueueDrawer.h"

namespace mixlo {

double queueDrawerWidth(double screenWidth) { return screenWidth > 1024 ? 300 : 250; }

bool queueButtonShown(const PVMediaTabSituation& situation) {
    return situation.idiom == UserInterfaceIdiom::Pad &&
           situation.horizontalSizeClass == UserInterfaceSizeClass::Regular &&
           (situation.orientation == 3 || situation.orientation == 4);
}

PVMediaQueueDrawerFrames queueDrawerFrames(const Rect& sourceBounds, double drawerWidth, bool open) {
    PVMediaQueueDrawerFrames frames;
    const double tabsWidth = open ? sourceBounds.size.width - drawerWidth : sourceBounds.size.width;
    frames.tabs = {sourceBounds.origin.x, sourceBounds.origin.y, tabsWidth, sourceBounds.size.height};
    frames.drawer = {sourceBounds.origin.x + tabsWidth, sourceBounds.origin.y, drawerWidth, sourceBounds.size.height};
    frames.queue = {1, 0, drawerWidth, sourceBounds.size.height};
    return frames;
}

Rect queueButtonFrame(const Rect& barBounds, Size buttonSize) {
    return {barBounds.maxX() - kPVMediaQueueButtonTrailingInset - buttonSize.width,
            barBounds.origin.y + (barBounds.size.height - buttonSize.height) / 2, buttonSize.width, buttonSize.height};
}

}  // namespace mixlo
