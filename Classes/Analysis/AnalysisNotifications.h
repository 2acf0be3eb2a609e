// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Posted on the main thread when an analysed tempo or key was cached for a
// track (object: the track; user information "track", "persistentID" when
// the track has one, and "bpmNum" or "keyNum").
inline constexpr const char* kMXBPMAddedToCachedDataNotification = "MXBPMAddedToCachedDataNotification";
inline constexpr const char* kMXKeyAddedToCachedDataNotification = "MXKeyAddedToCachedDataNotification";
// Posted by the tempo and grid edits (object: the deck; user information:
// the hints of the new beat analysis, or none).
inline constexpr const char* kMXAnalysisNeedsUpdate = "MXAnalysisNeedsUpdate";
// Posted (object: the deck) when the auto gain sets a deck's gain.
inline constexpr const char* kMXAutoGainDidApply = "MXAutoGainDidApply";
// User default, unregistered (reads NO): automatic start and end points.
inline constexpr const char* kMXAutoStartEndPointEnabled = "MXAutoStartEndPointEnabled";

}  // namespace mixlo
