// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace mixlo {

// The user-defaults keys. Stored preference files hold these exact strings.
// The keys the media library reads are its own (MediaLibraryKeys.h).
inline constexpr const char* kMXTurntableStopDelayEnabled = "MXTurntableStopDelayEnabled";
inline constexpr const char* kMXTurntableStopDelay = "MXTurntableStopDelay";
inline constexpr const char* kMXTurntableStartDelay = "MXTurntableStartDelay";
inline constexpr const char* kMXTempoSliderRange = "MXTempoSliderRange";
inline constexpr const char* kMXInvertSpeedSliderScale = "MXInvertSpeedSliderScale";
inline constexpr const char* kMXTFineAdjustSpeedSlider = "MXTFineAdjustSpeedSlider";
inline constexpr const char* kMXRotaryKnobTrackingStyle = "MXRotaryKnobTrackingStyle";
inline constexpr const char* kMXAutoPlay = "MXAutoPlay";
inline constexpr const char* kMXAutoLoadCuePointsAndLoopRegion = "MXAutoLoadCuePointsAndLoopRegion";
inline constexpr const char* kMXAutoReset = "MXAutoReset";
inline constexpr const char* kMXAutoLoadEffectSettings = "MXAutoLoadEffectSettings";
inline constexpr const char* kMXLockActiveTable = "MXLockActiveTable";
inline constexpr const char* kMXAutoJumpToStart = "MXAutoJumpToStart";
inline constexpr const char* kMXAutomaticCrossfadeDuration = "MXAutomaticCrossfadeDuration";
inline constexpr const char* kMXTransitionName = "MXTransitionName";
inline constexpr const char* kMXAutoSyncOnTransition = "MXAutoSyncOnTransition";
inline constexpr const char* kMXAutomixTransitionName = "MXAutomixTransitionName";
inline constexpr const char* kMXAutomixMatch = "MXAutomixMatch";
inline constexpr const char* kMXAutomixLimitSongDuration = "MXAutomixLimitSongDuration";
inline constexpr const char* kMXAutomixTransitionDuration = "MXAutomixTransitionDuration";
inline constexpr const char* kMXAutomixMaxPlayTimeAllowed = "MXAutomixMaxPlayTimeAllowed";
inline constexpr const char* kMXAutomixSongInPoint = "MXAutomixSongInPoint";
inline constexpr const char* kMXAutomixSongOutPoint = "MXAutomixSongOutPoint";
inline constexpr const char* kMXAutomixShuffleSongs = "MXAutomixShuffleSongs";
inline constexpr const char* kMXAutomixVirtualOutPoint = "MXAutomixVirtualOutPoint";
inline constexpr const char* kMXAutomixShouldSync = "MXAutomixShouldSync";
inline constexpr const char* kMXAutomixUseSongStartEndPoints = "MXAutomixUseSongStartEndPoints";
inline constexpr const char* kMXAutomixPreservePitch = "MXAutomixPreservePitch";
inline constexpr const char* kMXShowArtworkOnLabelOnly = "MXShowArtworkOnLabelOnly";
inline constexpr const char* kMXShowTapeOnVinyl = "MXShowTapeOnVinyl";
inline constexpr const char* kMXApplyCrossfadeLightEffect = "MXApplyCrossfadeLightEffect";
inline constexpr const char* kMXAutomaticPrecueingEnabled = "MXAutomaticPrecueingEnabled";
inline constexpr const char* kMXAutoGainReferenceVolume = "MXAutoGainReferenceVolume";
inline constexpr const char* kMXAutoGainEnabled = "MXAutoGainEnabled";
inline constexpr const char* kMXAutoSyncEnabled = "MXAutoSyncEnabled";
inline constexpr const char* kMXAutoLoopBeatInterval = "MXAutoLoopBeatInterval";
inline constexpr const char* kMXSkippingBeatInterval = "MXSkippingBeatInterval";
inline constexpr const char* kMXEchoBeatInterval = "MXEchoBeatInterval";
inline constexpr const char* kMXLookForiPhoneDevices = "MXLookForiPhoneDevices";
inline constexpr const char* kMXiPhoneRequiresPassword = "MXiPhoneRequiresPassword";
inline constexpr const char* kMXiPhonePassword = "MXiPhonePassword";
inline constexpr const char* kMXAutoSaveCuePoints = "MXAutoSaveCuePoints";
inline constexpr const char* kMXAlignCuePointsToOnsets = "MXAlignCuePointsToOnsets";
inline constexpr const char* kMXShowVisualBeatSlide = "MXShowVisualBeatSlide";
inline constexpr const char* kMXTSplitOutput = "MXTSplitOutput";
inline constexpr const char* kMXTPreCueingVolume = "MXTPreCueingVolume";
inline constexpr const char* kMXTSelectActiveTurntableInPortraitMode = "MXTSelectActiveTurntableInPortraitMode";
inline constexpr const char* kMXRecordingFileType = "MXRecordingFileType";
inline constexpr const char* kMXRecordingType = "MXRecordingType";
inline constexpr const char* kMXiCloudEnabled = "MXiCloudEnabled";
inline constexpr const char* kPQVideoCrossfadeModeSeparate = "PQVideoCrossfadeModeSeparate";
inline constexpr const char* kPQSizeToFitAutomatically = "PQSizeToFitAutomatically";
inline constexpr const char* kPQEQColoringEnabled = "PQEQColoringEnabled";
inline constexpr const char* kMXVisualizerTypeDeck1 = "MXVisualizerTypeDeck1";
inline constexpr const char* kMXVisualizerTypeDeck2 = "MXVisualizerTypeDeck2";
inline constexpr const char* kMXAutoRepeatSong = "MXAutoRepeatSong";
inline constexpr const char* kMXShowElapsedTime = "MXShowElapsedTime";
inline constexpr const char* kPVMediaShowSongCoverArtwork = "PVMediaShowSongCoverArtwork";
inline constexpr const char* kPVMediaLibraryMultipleSourcesEnabled = "PVMediaLibraryMultipleSourcesEnabled";
inline constexpr const char* kMXKeyDetectorEnabled = "MXKeyDetectorEnabled";
inline constexpr const char* kMXMakeMinorMajorKeyDistinction = "MXMakeMinorMajorKeyDistinction";
inline constexpr const char* kQOLimiterEnabled = "QOLimiterEnabled";
inline constexpr const char* kQOQueueRemoveTrackWhenPlayed = "QOQueueRemoveTrackWhenPlayed";
inline constexpr const char* kMXBeatAnalysisTempoStraight = "MXBeatAnalysisTempoStraight";
// The controllers' switches.
inline constexpr const char* kMXMidiCrossfadeCuttingMode = "MXMidiCrossfadeCuttingMode";
inline constexpr const char* kMXMidiHamsterSwitch = "MXMidiHamsterSwitch";
inline constexpr const char* kMXMidiPitchBendAdaptive = "MXMidiPitchBendAdaptive";
inline constexpr const char* kMXMidiJogSeekPitchBendMode = "MXMidiJogSeekPitchBendMode";
inline constexpr const char* kMidiSpeedScaleRelative = "MidiSpeedScaleRelative";
// Fader start: the crossfader starts and parks decks (QOCrossfaderActionsController).
inline constexpr const char* kMXCrossfaderStartEnabled = "MXCrossfaderStartEnabled";
inline constexpr const char* kMXSamplePresetName = "MXSamplePresetName";
inline constexpr const char* kMXMasterCrossfadeStyle = "MXMasterCrossfadeStyle";
inline constexpr const char* kPQVideoTransitionType = "PQVideoTransitionType";
inline constexpr const char* kMXAudioDevice = "MXAudioDevice";
inline constexpr const char* kQOTAnalyticsLoadedSongsCount = "QOTAnalyticsLoadedSongsCount";
// Web messages ("Messages from Mixlo" stores the inverse of the first) and the web panel's counters.
inline constexpr const char* kQOTWebNotificationCheckDisabled = "QOTWebNotificationCheckDisabled";
inline constexpr const char* kQOTWebNotificationLastCheckTime = "QOTWebNotificationLastCheckTime";
inline constexpr const char* kQOTWebNotificationMessagesShown = "QOTWebNotificationMessagesShown";
inline constexpr const char* kQOTWebPanelCurrentURL = "QOTWebPanelCurrentURL";
inline constexpr const char* kQOTWebPanelShowTime = "QOTWebPanelShowTime";
inline constexpr const char* kQOTWebPanelShowCount = "QOTWebPanelShowCount";

// Keys numbered per sampler player (1-based) and per deck.
inline std::string sampleNameForPlayerKey(int player) { return "MXSampleNameForPlayer" + std::to_string(player); }
inline std::string sampleColorForPlayerKey(int player) { return "MXSampleColorForPlayer" + std::to_string(player); }
inline std::string samplePlayerHoldKey(int player) { return "MXSamplePlayer" + std::to_string(player) + "Hold"; }
// "MXTurntable<deck><kind>FX<slot>Type", kind "Audio" or "Video".
inline std::string turntableFXTypeKey(int deck, const char* kind, int slot) {
    return "MXTurntable" + std::to_string(deck) + kind + "FX" + std::to_string(slot) + "Type";
}

// "MXTurntable<deck><kind>FX<slot>TypeSource": where the stored type's slot steps (0 its pack, else the favourites).
inline std::string turntableFXTypeSourceKey(int deck, const char* kind, int slot) {
    return turntableFXTypeKey(deck, kind, slot) + "Source";
}

// Values that name classes: the visualisers, in the order a deck steps through them, and the default video effect.
inline constexpr const char* kQORotatingShapeClassName = "QORotatingShape";
inline constexpr const char* kQOHalosGeneratorClassName = "QOHalosGenerator";
inline constexpr const char* kQOVerticalEQGeneratorClassName = "QOVerticalEQGenerator";
inline constexpr const char* kQOParticleGenerator1ClassName = "QOParticleGenerator1";
inline constexpr const char* kQOParticleTriangleGeneratorClassName = "QOParticleTriangleGenerator";
inline constexpr const char* kQOEchoTypeName = "QOEcho";

}  // namespace mixlo
