// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/AppDeckTrackActions.h"

#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/Automix/QOAutomixController.h"
#include "Classes/Tracks/Loading/MXTSongLoader.h"
#include "Classes/Tracks/Loading/QOSongLoader.h"

namespace mixlo {

bool AppDeckTrackActions::canPasteAudio() { return MXTSongLoader::sharedInstance().canPasteAudio(); }

void AppDeckTrackActions::pasteAudioOnTurntable(Turntable& turntable) {
    MXTSongLoader::sharedInstance().pasteAudioOnTurntable(&turntable);
}

std::uint64_t AppDeckTrackActions::loadingSourceAvailableTracksCount() {
    return QOAutomixController::sharedInstance()->loadingSourceAvailableTracksCount();
}

std::uint64_t AppDeckTrackActions::loadingSourcePreviousTracksCount() {
    return QOAutomixController::sharedInstance()->loadingSourcePreviousTracksCount();
}

void AppDeckTrackActions::loadNextTrackFromLoadingSourceOnTurntable(Turntable& turntable) {
    QOAutomixController::sharedInstance()->loadNextTrackFromLoadingSourceOnTurntable(turntable);
}

void AppDeckTrackActions::loadPreviousTrackFromLoadingSourceOnTurntable(Turntable& turntable) {
    QOAutomixController::sharedInstance()->loadPreviousTrackFromLoadingSourceOnTurntable(turntable);
}

void AppDeckTrackActions::loadFile(const std::string& path, Turntable& onTurntable) {
    QOSongLoader::loadMediaObject(Value(Url::fileURL(path)), &onTurntable, true);
}

bool AppDeckTrackActions::copyAudioFile(const std::string& path) {
    return MXTSongLoader::sharedInstance().copyAudioFile(path);
}

}  // namespace mixlo
