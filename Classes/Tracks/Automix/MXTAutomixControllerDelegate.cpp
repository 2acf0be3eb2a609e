// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/Automix/MXTAutomixControllerDelegate.h"

#include "Classes/App/Alerts/Alert.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/Tracks/Automix/QOAutomixController.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace {

// An alert with the texts behind two string-table keys and one "OK" button.
void showAlert(const char* titleKey, const char* messageKey) {
    make<Alert>(localizedString(titleKey), localizedString(messageKey), nullptr, localizedString("OK"),
                std::vector<std::string>{})
        ->show();
}

}  // namespace

MIXLO_DEFINE_CLASS(MXTAutomixControllerDelegate, Object) {
    builder.classOperation("sharedInstance", [] {
        return Value(QOSingletonController::shared().sharedInstanceOf<MXTAutomixControllerDelegate>());
    });
    builder.mainThreadOnly();
}

MXTAutomixControllerDelegate::MXTAutomixControllerDelegate(Ref<QOAutomixController> controller)
    : controller_(controller ? std::move(controller) : QOAutomixController::sharedInstance()) {
    controller_->setDelegate(this);
}

MXTAutomixControllerDelegate::~MXTAutomixControllerDelegate() {
    if (controller_->delegate() == this) controller_->setDelegate(nullptr);
}

bool MXTAutomixControllerDelegate::automixHasDefaultTracks() {
    const Value& identifier = controller_->playlistID();
    return identifier.isNumber() && identifier.int64Value() == kAutomixDefaultPlaylistID;
}

// Songs that live only in a cloud cannot be played from here; none do in the
// music folder, but the query says so all the same.
void MXTAutomixControllerDelegate::automixSetDefaultTracks() {
    Ref<MusicQuery> query = MusicQuery::songsQuery();
    query->addFilterPredicate(MediaPredicate::equal("isCloudItem", std::int64_t(0)));
    Array tracks;
    if (MusicLibrary::defaultLibrary())
        for (const Ref<MusicItem>& item : query->items()) tracks.emplace_back(item);
    controller_->setTracks(tracks);
    controller_->setPlaylistName(Value(localizedString("Music")));
    controller_->setPlaylistID(Value(kAutomixDefaultPlaylistID));
    controller_->setPlaylistGroupingType(0);
}

void MXTAutomixControllerDelegate::automixHasNoTracks() {
    showAlert("automixNoSongsInSelectedPlaylistTitle", "automixNoSongsInSelectedPlaylistMessage");
}

void MXTAutomixControllerDelegate::automixMatchNotAvailable() {
    showAlert("automixMatchNotAvailableTitle", "automixMatchNotAvailableMessage");
}

void MXTAutomixControllerDelegate::automixMatchCanNotStart() {
    showAlert("automixMatchNotAvailableTitle", "automixMatchCanNotStartMessage");
}

void MXTAutomixControllerDelegate::automixMatchNoResults() {
    showAlert("automixMatchNotAvailableTitle", "SpotifyMatchNoResultPlaceholder");
}

void MXTAutomixControllerDelegate::automixMatchError(const Ref<Error>& error) {
    make<Alert>(error ? error->localizedDescription() : std::string(), error ? error->failureReason() : std::string(),
                nullptr, localizedString("OK"), std::vector<std::string>{})
        ->show();
}

}  // namespace mixlo
