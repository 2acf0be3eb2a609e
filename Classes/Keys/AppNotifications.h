// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Notification names of the application shell.
inline constexpr const char* kQOTApplicationDidBecomeActive = "QOTApplicationDidBecomeActive";
inline constexpr const char* kQOTApplicationWillResignActive = "QOTApplicationWillResignActive";
inline constexpr const char* kQOTPopUpDidChange = "QOTPopUpDidChange";
// The user information of the one above: a boolean, YES when a popover was presented, NO when it was dismissed.
inline constexpr const char* kQOTPopUpDidChangeShownKey = "shown";
inline constexpr const char* kMXRunLogoAnimation = "MXRunLogoAnimation";
// Automix has ramped the crossfader over to a deck (the object is its Turntable).
inline constexpr const char* kQOAutomixRampedToTurntable = "QOAutomixRampedToTurntable";
// Posted when a match lookup of automix has ended (the automix panel closes).
inline constexpr const char* kQOAutomixMatchDidFinishLoading = "QOAutomixMatchDidFinishLoading";
// Posted on the main thread when a player's opening ends, successful or not
// (object: the player; user information "URL" and "LoadingSuccess").
inline constexpr const char* kMXPlayerDidFinishLoading = "MXPlayerDidFinishLoading";
// Posted on the main thread when playback reaches the end of the file (object: the player).
inline constexpr const char* kMXPlayerDidFinishPlayback = "MXPlayerDidFinishPlayback";
// Posted (object: the model deck) when playback reached the end of the song.
inline constexpr const char* kMXTurntablePlaybackFinished = "MXTurntablePlaybackFinished";
// Posted (object: the model deck) when a replicated load finished.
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
// Posted once, when the delegate's `appDidFinishLaunching` becomes YES.
inline constexpr const char* kApplicationDidFinishLaunchingNotification = "ApplicationDidFinishLaunchingNotification";
// Posted when a stop signal ends the application: after it resigned active,
// before the main run loop stops.
inline constexpr const char* kApplicationWillTerminateNotification = "ApplicationWillTerminateNotification";

// The theme manager's announcement that a theme was applied to the screens.
inline constexpr const char* kMXTThemeManagerThemeWasAppliedNotification = "MXTThemeManagerThemeWasAppliedNotification";
// Set in the application's user information once the media library has shown.
inline constexpr const char* kMXTMediaLibraryDidShow = "MXTMediaLibraryDidShow";
// In the application's user information: the landscape screen shows the large waveforms.
inline constexpr const char* kMXTShowingWaveformView = "MXTShowingWaveformView";
// In the application's user information, with the deck's number: 0 the scrolling detail, 1 one bar.
inline constexpr const char* kMXTWaveformModeKeyPrefix = "MXTWaveformMode-";

}  // namespace mixlo
