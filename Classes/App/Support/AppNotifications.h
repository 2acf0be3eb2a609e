// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Notification names of the application shell.
inline constexpr const char* kQOTApplicationDidBecomeActive = "QOTApplicationDidBecomeActive";
inline constexpr const char* kQOTApplicationWillResignActive = "QOTApplicationWillResignActive";
inline constexpr const char* kQOTPopUpDidChange = "QOTPopUpDidChange";
inline constexpr const char* kMXRunLogoAnimation = "MXRunLogoAnimation";
inline constexpr const char* kMXPlayerDidFinishLoading = "MXPlayerDidFinishLoading";
inline constexpr const char* kMXPlayerDidFinishPlayback = "MXPlayerDidFinishPlayback";
inline constexpr const char* kMXTurntablePlaybackFinished = "MXTurntablePlaybackFinished";
inline constexpr const char* kMXTurntableCopyLoadingSuccess = "MXTurntableCopyLoadingSuccess";
inline constexpr const char* kMXGraphUnknownUpdateError = "MXGraphUnknownUpdateError";
inline constexpr const char* kQOSamplerWillAppear = "QOSamplerWillAppear";
inline constexpr const char* kQOSamplerWillDisappear = "QOSamplerWillDisappear";
inline constexpr const char* kMXTransitionDidEnd = "MXTransitionDidEnd";
inline constexpr const char* kMXTransitionDidSop = "MXTransitionDidSop";
// User information of the two above: "left", "right" or "mid".
inline constexpr const char* kMXTransitionDirection = "MXTransitionDirection";

// The application's own life-cycle, as the platform announces it to every component.
inline constexpr const char* kApplicationDidBecomeActiveNotification = "ApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillResignActiveNotification = "ApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification = "ApplicationDidEnterBackgroundNotification";

}  // namespace mixlo
