// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace mixlo {

// The classes the launch asks for by name: the shared controllers, in the
// order they are made, then the objects made or restored around them. A name
// that is not part of the build is skipped (logSkippedClass).
inline constexpr const char* kMXTAudioControllerClassName = "MXTAudioController";
inline constexpr const char* kMXCachedDataLibraryClassName = "MXCachedDataLibrary";
inline constexpr const char* kMXUserDataLibraryClassName = "MXUserDataLibrary";
inline constexpr const char* kMXSyncControllerClassName = "MXSyncController";
inline constexpr const char* kMXProcessingFactoryClassName = "MXProcessingFactory";
inline constexpr const char* kMXTAutoSaveControllerClassName = "MXTAutoSaveController";
inline constexpr const char* kQOMediaListsObserverClassName = "QOMediaListsObserver";
inline constexpr const char* kQOHistoryControllerClassName = "QOHistoryController";
inline constexpr const char* kQOQueueControllerClassName = "QOQueueController";
inline constexpr const char* kQOAutomixControllerClassName = "QOAutomixController";
inline constexpr const char* kMXAutoPrecueingControllerClassName = "MXAutoPrecueingController";
inline constexpr const char* kMXTAutomixControllerDelegateClassName = "MXTAutomixControllerDelegate";
inline constexpr const char* kMXAutoGainControllerClassName = "MXAutoGainController";
inline constexpr const char* kQOMidiControllerClassName = "QOMidiController";
inline constexpr const char* kQOMidiClockControllerClassName = "QOMidiClockController";
inline constexpr const char* kMXTMidiBarControllerClassName = "MXTMidiBarController";
inline constexpr const char* kMXModelUserDefaultsControllerClassName = "MXModelUserDefaultsController";
inline constexpr const char* kQOUbiquitousKeyValueStoreSyncControllerClassName =
    "QOUbiquitousKeyValueStoreSyncController";
inline constexpr const char* kMXFXSelectionControllerClassName = "MXFXSelectionController";
inline constexpr const char* kMXTMediaLibraryClassName = "MXTMediaLibrary";
inline constexpr const char* kQOSpotifySessionManagerClassName = "QOSpotifySessionManager";
inline constexpr const char* kMXTStateRestorerClassName = "MXTStateRestorer";
inline constexpr const char* kMXTAppleWatchControllerClassName = "MXTAppleWatchController";

// Tells, as a warning, of a class the launch skipped because the build has none.
void logSkippedClass(std::string_view className);

// Registers the shell's own classes: the application delegates.
void registerAppClasses();

}  // namespace mixlo
