// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"

#include "platform/runtime/StringTable.h"

namespace mixlo {

Ref<Error> spotifyError(QOCSpotifyErrorCode code) {
    const char* text = "";
    switch (code) {
    case QOCSpotifyErrorInvalidTrack:
        text = "Invalid track";
        break;
    case QOCSpotifyErrorNotAuthorized:
        text = "The session has not been authorized";
        break;
    case QOCSpotifyErrorInvalidURL:
        text = "The URL is not a valid Spotify track URL";
        break;
    case QOCSpotifyErrorInvalidTrackList:
        text = "Parameter must be a valid list of tracks.";
        break;
    case QOCSpotifyErrorUnexpectedResponse:
        text = "Unexpected response recevied from Spotify";
        break;
    }
    return Error::make(QOCSpotifyErrorDomain, code, localizedString(text));
}

}  // namespace mixlo
