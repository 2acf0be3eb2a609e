// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/Error.h"

namespace mixlo {

inline constexpr const char* QOCSpotifyErrorDomain = "com.quendra.spotify";

enum QOCSpotifyErrorCode {
    QOCSpotifyErrorInvalidTrack = 0,
    QOCSpotifyErrorNotAuthorized = 1001,
    QOCSpotifyErrorInvalidURL = 1002,
    QOCSpotifyErrorInvalidTrackList = 1003,
    QOCSpotifyErrorUnexpectedResponse = 1004,
};

// The error of `code` with its localized description.
Ref<Error> spotifyError(QOCSpotifyErrorCode code);

}  // namespace mixlo
