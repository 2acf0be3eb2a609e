// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The identifiers, keys and action codes that both programs use, with the
// literals that travel.

namespace mixlo::watch {

inline constexpr const char* MXAWMessageIdentifierKey = "identifier";
inline constexpr const char* MXAWMessageContentsKey = "contents";
inline constexpr const char* MXAWTurntableActionMessageIdentifier = "turntableAction";
inline constexpr const char* MXAWMixerActionMessageIdentifier = "mixerAction";
inline constexpr const char* MXAWLibraryActionMessageIdentifier = "libraryAction";
inline constexpr const char* MXAWTurntableStatusMessageIdentifier = "turntableStatus";
inline constexpr const char* MXAWTurntableSongInfoMessageIdentifier = "turntableSongInfo";
inline constexpr const char* MXAWMixerStatusMessageIdentifier = "mixerStatus";
inline constexpr const char* MXAWLibraryItemIDKey = "itemID";

inline constexpr const char* MXAWTurntablePlayingKey = "playing";
inline constexpr const char* MXAWTurntableCurrentTimeKey = "currentTime";
inline constexpr const char* MXAWTurntableCurrentDisplayTimeKey = "currentDisplayTime";
inline constexpr const char* MXAWTurntableAutoLoopBeatIntervalKey = "autoLoopBeatInterval";
inline constexpr const char* MXAWTurntableLoopingKey = "looping";
inline constexpr const char* MXAWTurntableFxNameKey = "fxName";
inline constexpr const char* MXAWTurntableFxEnabledKey = "fxEnabled";
inline constexpr const char* MXAWTurntableFxLowPassEnabledKey = "fxLowPassEnabled";
inline constexpr const char* MXAWTurntableFxHighPassEnabledKey = "fxHighPassEnabled";
inline constexpr const char* MXAWTurntableBpmKey = "bpm";
inline constexpr const char* MXAWTurntableKeyKey = "key";
inline constexpr const char* MXAWTurntableCurrentSongKey = "currentSong";
inline constexpr const char* MXAWSongNameKey = "name";
inline constexpr const char* MXAWSongArtistKey = "artist";
inline constexpr const char* MXAWSongDurationKey = "duration";
inline constexpr const char* MXAWSongIdentifierKey = "songID";
inline constexpr const char* MXAWSongArtworkImageKey = "artworkImage";
inline constexpr const char* MXAWMixerVolumeKey = "volume";
inline constexpr const char* MXAWMixerCrossfaderPositionKey = "crossfaderPosition";
inline constexpr const char* MXAWMixerSyncActiveKey = "syncActive";
inline constexpr const char* MXAWMixerAutomixActiveKey = "automixActive";
inline constexpr const char* MXAWMixerTransitionTypeKey = "transitionType";
inline constexpr const char* MXAWMixerTransitionDurationKey = "transitionDuration";
inline constexpr const char* MXAWMixerAvailableTransitionTypesKey = "availableTransitions";

enum MXAWTurntableAction {
    MXAWTurntableActionPlay = 0,
    MXAWTurntableActionPause = 1,
    MXAWTurntableActionSkipForward = 2,
    MXAWTurntableActionSkipBackward = 3,
    MXAWTurntableActionNext = 4,
    MXAWTurntableActionPrevious = 5,
    MXAWTurntableActionLoadItem = 6,
    MXAWTurntableActionNone = 7,
    MXAWTurntableActionAutoLoopHalf = 8,
    MXAWTurntableActionAutoLoopDouble = 9,
    MXAWTurntableActionLoopOnOff = 10,
    MXAWTurntableActionFxNext = 11,
    MXAWTurntableActionFxPrevious = 12,
    MXAWTurntableActionFxOnOff = 13,
    MXAWTurntableActionLowPassOnOff = 14,
    MXAWTurntableActionHighPassOnOff = 15,
    MXAWTurntableActionStatusRequest = 16,
    MXAWTurntableActionSongInfoRequest = 17,
};

enum MXAWMixerAction {
    MXAWMixerActionSync = 0,
    MXAWMixerActionVolume = 1,
    MXAWMixerActionCrossfader = 2,
    MXAWMixerActionTransitionLeft = 3,
    MXAWMixerActionTransitionMiddle = 4,
    MXAWMixerActionTransitionRight = 5,
    MXAWMixerActionAutomixOn = 6,
    MXAWMixerActionAutomixOff = 7,
    MXAWMixerActionTransitionDurationUp = 8,
    MXAWMixerActionTransitionDurationDown = 9,
    MXAWMixerActionTransitionType = 10,
    MXAWMixerActionStatusRequest = 11,
};

enum MXAWLibraryAction {
    MXAWLibraryActionBack = 3,
    MXAWLibraryActionPreviousTab = 4,
    MXAWLibraryActionNextTab = 5,
};

}  // namespace mixlo::watch
