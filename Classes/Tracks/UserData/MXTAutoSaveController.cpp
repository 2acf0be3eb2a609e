// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/UserData/MXTAutoSaveController.h"

#include "Classes/Analysis/MXBpmSavingUtils.h"
#include "Classes/DataLibraries/MXCachedDataLibrary.h"
#include "Classes/DataLibraries/MXUserDataLibrary.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTAutoSaveController, Object) {}

MXTAutoSaveController::MXTAutoSaveController() : MXTAutoSaveController(currentModel()) {}

MXTAutoSaveController::MXTAutoSaveController(MXModel& model) : model_(model) {
    WeakRef<MXTAutoSaveController> weak(this);
    backgroundObserver_ = NotificationCenter::defaultCenter().addObserver(
        kApplicationDidEnterBackgroundNotification, nullptr, [weak](const Notification&) {
            if (Ref<MXTAutoSaveController> controller = weak.lock()) controller->handleSaveStateAndSynchronize();
        });
    for (const Value& item : model_.turntables()) {
        Ref<Turntable> turntable = item.objectAs<Turntable>();
        if (!turntable) continue;
        Turntable* deck = turntable.get();
        observations_.push_back(deck->observe("aboutToLoadNewSong", ObservingNew, [deck](const Change& change) {
            // The outgoing song is still on the deck while the flag is up.
            if (change.newValue.boolValue() && deck->song()->loadingSuccess()) saveStateForTurntable(*deck);
        }));
        observations_.push_back(deck->observe("song.loadingSuccess", ObservingNew, [deck](const Change&) {
            if (Ref<MXUserDataLibrary> library = MXUserDataLibrary::sharedUserDataLibrary())
                library->applyAllSavedKeypathsToTurntable(*deck);
        }));
    }
}

MXTAutoSaveController::~MXTAutoSaveController() {
    for (const Ref<Observation>& observation : observations_) observation->invalidate();
}

void MXTAutoSaveController::saveStateForTurntable(Turntable& turntable) {
    Ref<MXUserDataLibrary> library = MXUserDataLibrary::sharedUserDataLibrary();
    if (!library) return;
    library->saveKeyPaths({"song.cuePoints", "song.songStart", "song.songEnd", "song.outPoints"}, turntable);
    MXBpmSavingUtils::saveManualBpmForTurntable(turntable);
    library->saveKeyPaths({"song.manualFirstDownBeatIndex", "song.manualGridStartPoint"}, turntable);
}

void MXTAutoSaveController::handleSaveStateAndSynchronize() {
    for (const Value& item : model_.turntables())
        if (Ref<Turntable> turntable = item.objectAs<Turntable>()) saveStateForTurntable(*turntable);
    if (Ref<MXUserDataLibrary> library = MXUserDataLibrary::sharedUserDataLibrary()) library->synchronize();
    if (Ref<MXCachedDataLibrary> library = MXCachedDataLibrary::sharedCachedDataLibrary()) library->synchronize();
}

}  // namespace mixlo
