// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"

#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

std::vector<Ref<Object>> PVMediaLibraryController::tracksFor(const std::vector<Ref<Object>>& objects) const {
    std::vector<Ref<Object>> tracks;
    auto provider = PVMediaObjectExtendedInfoDataSource::sharedDataSource();
    if (!provider) return tracks;
    for (const auto& object : objects)
        if (object)
            if (auto track = provider->trackForMediaObject(*object)) tracks.push_back(std::move(track));
    return tracks;
}

void PVMediaLibraryController::addMediaObjectToQueue(const Ref<Object>& object) {
    if (object) addMediaObjectsToQueue({object});
}

void PVMediaLibraryController::addMediaObjectsToQueue(const std::vector<Ref<Object>>& objects) {
    auto tracks = tracksFor(objects);
    if (auto* queue = queueDataSource(); queue && !tracks.empty()) queue->addTrackList(tracks);
}

void PVMediaLibraryController::removeMediaObjectFromQueue(const Ref<Object>& object) {
    if (object) removeMediaObjectsFromQueue({object});
}

void PVMediaLibraryController::removeMediaObjectsFromQueue(const std::vector<Ref<Object>>& objects) {
    auto tracks = tracksFor(objects);
    if (auto* queue = queueDataSource(); queue && !tracks.empty()) queue->removeTrackList(tracks);
}

void PVMediaLibraryController::analyseMediaObjects(const std::vector<Ref<Object>>& objects) {
    if (delegate_) delegate_->libraryViewControllerShouldAnalyseMediaObjects(*this, objects);
}

std::optional<std::string> PVMediaLibraryController::remainingTimeToDisplay() {
    return delegate_ ? delegate_->remainingTimeToDisplay(*this) : std::nullopt;
}

void PVMediaLibraryController::togglePreviewMode() {
    auto& defaults = UserDefaults::standard();
    bool was = defaults.boolForKey(kPVMediaPreviewModeEnabled);
    defaults.setObject(Value(!was), kPVMediaPreviewModeEnabled);
    if (was)
        if (auto player = PVMediaAudioPlayer::sharedPlayer()) player->unloadCurrentItem();
}

bool PVMediaLibraryController::answersExternalControl(PVMediaExternalControlCommand command) const {
    using Command = PVMediaExternalControlCommand;
    return command == Command::TogglePreview || command == Command::NextTab || command == Command::PreviousTab;
}

}  // namespace mixlo
