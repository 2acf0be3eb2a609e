// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaTabLayout.h"
#include "platform/ui/Geometry.h"

namespace mixlo {

// The queue drawer of a full-screen tablet library in landscape: a panel at
// the right edge of a source holding the queue, opened and closed by a
// button in the tab bar.
inline constexpr const char* kPVMediaSourceQueueDrawOpen = "PVMediaSourceQueueDrawOpen";
inline constexpr double kPVMediaQueueDrawerOpenDuration = 0.25;
inline constexpr double kPVMediaQueueDrawerCloseDuration = 0.3;
inline constexpr double kPVMediaQueueButtonFadeDuration = 0.25;
inline constexpr double kPVMediaQueueButtonTrailingInset = 10;

// 300 points on a screen wider than 1024 points, else 250.
double queueDrawerWidth(double screenWidth);

// Whether the tab bar carries the queue button (and the drawer may show): a
// tablet in regular width with the interface in landscape (3 or 4).
bool queueButtonShown(const PVMediaTabSituation& situation);

struct PVMediaQueueDrawerFrames {
    Rect tabs;    // the tab bar controller's view
    Rect drawer;  // in the source's view
    Rect queue;   // the queue's view, in the drawer: 1 point in from its left edge
};
// Closed, the drawer waits just outside the right edge and the tabs fill the
// source; open, the tabs give up the drawer's width at their right end.
PVMediaQueueDrawerFrames queueDrawerFrames(const Rect& sourceBounds, double drawerWidth, bool open);

// The button 10 points from the bar's trailing end, centred vertically.
Rect queueButtonFrame(const Rect& barBounds, Size buttonSize);

}  // namespace mixlo
