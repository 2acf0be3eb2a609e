// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/Loading/MXTStateRestorer.h"

#include <cstdio>

#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/DataLibraries/StoredKeyPaths.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/Loading/QOSongLoader.h"
#include "Classes/Tracks/MPMediaItemQOExtensions.h"
#include "Classes/Tracks/MXTMediaItemTrack.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {
constexpr const char* kLoadingStateAttribute = "_LoadingState_";
// The application state entry of a library that was shown (a restored deck counts as such).
}  // namespace

MIXLO_DEFINE_CLASS(MXTStateRestorer, Object) {
    builder.classOperation("restoreState", [] {
        Ref<Object> shared = QOSingletonController::shared().sharedInstanceForClassWithName("MXTStateRestorer");
        if (auto* restorer = dynamic_cast<MXTStateRestorer*>(shared.get())) restorer->restoreState();
        return Value();
    });
}

MXTStateRestorer::MXTStateRestorer() : MXTStateRestorer(currentModel()) {}

MXTStateRestorer::MXTStateRestorer(MXModel& model) : model_(model) {
    WeakRef<MXTStateRestorer> weak(this);
    resignObserver_ = NotificationCenter::defaultCenter().addObserver(
        kApplicationWillResignActiveNotification, nullptr, [weak](const Notification&) {
            if (Ref<MXTStateRestorer> restorer = weak.lock()) restorer->saveState();
        });
    for (const Value& item : model_.turntables()) {
        Turntable* deck = item.objectAs<Turntable>().get();
        if (!deck) continue;
        for (const char* keyPath : {"song.loadingError", "song.loadingSuccess"})
            observations_.push_back(deck->observe(keyPath, ObservingNew, [weak, deck](const Change&) {
                if (Ref<MXTStateRestorer> restorer = weak.lock()) restorer->saveStateOfTurntable(*deck);
            }));
    }
}

MXTStateRestorer::~MXTStateRestorer() {
    for (const Ref<Observation>& observation : observations_) observation->invalidate();
}

std::string MXTStateRestorer::turntableKey(int turntableNumber, const char* name) {
    char key[64];
    std::snprintf(key, sizeof key, "Turntable%dState.%s", turntableNumber, name);
    return key;
}

const std::vector<std::string>& MXTStateRestorer::modelKeyPaths() {
    static const std::vector<std::string> paths = {"mixer.masterCrossfade", "turntable1.effects.tempo.currentValue",
                                                   "turntable2.effects.tempo.currentValue"};
    return paths;
}

void MXTStateRestorer::saveStateOfTurntable(Turntable& turntable) {
    UserDefaults& defaults = UserDefaults::standard();
    Ref<Song> song = turntable.song();
    const Value persistentID = song->persistentID();
    const std::string idKey = turntableKey(turntable.turntableNumber(), "persistentID");
    const std::string stateKey = turntableKey(turntable.turntableNumber(), "state");
    // Stopped while a song still loads (a restore at launch takes a moment):
    // what was stored stays for the next launch rather than being forgotten.
    if (!turntable.songTrack().isNilOrNull() && !song->loadingSuccess() && !song->loadingError()) return;
    if (song->loadingSuccess() && !persistentID.isNilOrNull() &&
        !(persistentID.isString() && persistentID.stringValue().empty())) {
        defaults.setObject(persistentID, idKey);
        // The play state goes with the position, so a deck paused before quitting stays silent at the next launch.
        Dictionary state{{"isPlaying", Value(turntable.isPlaying())}};
        const Value position = turntable.valueForKeyPath("song.currentTime");
        if (!position.isNilOrNull()) state.set("startPosition", position);
        defaults.setObject(Value(std::move(state)), stateKey);
    } else {
        defaults.removeObject(idKey);
        defaults.removeObject(stateKey);
    }
}

void MXTStateRestorer::saveStateOfObject(Object& object, const std::vector<std::string>& keyPaths) {
    Dictionary values;
    for (const std::string& keyPath : keyPaths) {
        const Value value = object.valueForKeyPath(keyPath);
        if (!value.isNilOrNull()) values.set(keyPath, value);
    }
    UserDefaults::standard().setObject(Value(std::move(values)), object.className());
}

void MXTStateRestorer::saveState() {
    for (const Value& item : model_.turntables())
        if (Ref<Turntable> turntable = item.objectAs<Turntable>()) saveStateOfTurntable(*turntable);
    saveStateOfObject(model_, modelKeyPaths());
    UserDefaults::standard().synchronize();
}

void MXTStateRestorer::restoreStateOfObject(Object& object) {
    const Value stored = UserDefaults::standard().objectForKey(object.className());
    if (stored.kind() != Value::Kind::Dictionary) return;
    for (const auto& [keyPath, value] : stored.dictionaryValue()) {
        if (!isAllowedModelStateValue(keyPath, value)) {
            log("Warning: stored state %@ of %@ skipped (not a restorable value)", keyPath, object.className());
            continue;
        }
        object.setValueForKeyPath(value, keyPath);
    }
}

void MXTStateRestorer::restoreStateOfTurntable(Turntable& turntable) {
    UserDefaults& defaults = UserDefaults::standard();
    const int number = turntable.turntableNumber();
    const Value persistentID = defaults.objectForKey(turntableKey(number, "persistentID"));
    if (persistentID.isNilOrNull()) return;
    Ref<MusicItem> item = MPMediaItemQOExtensions::mediaItemForPersistentID(persistentID);
    if (!item) return;
    Ref<MXTMediaItemTrack> track = MXTMediaItemTrack::trackWithMediaItem(Value(item));
    if (!track) return;
    const Value state = defaults.objectForKey(turntableKey(number, "state"));
    if (state.kind() == Value::Kind::Dictionary) {
        // The deck sets these on itself by key once loaded: only the start position and play state may come from here.
        Dictionary loadingState;
        for (const auto& [key, value] : state.dictionaryValue()) {
            if (isAllowedLoadingStateValue(key, value))
                loadingState.set(key, value);
            else
                log("Warning: stored state %@ of deck %d skipped (not a restorable value)", key, number);
        }
        if (!loadingState.empty()) track->setObject(Value(std::move(loadingState)), kLoadingStateAttribute);
    }
    if (QOSongLoader::loadMediaObject(Value(track), &turntable, false))
        MXTApplicationStateController::applicationUserInfo()->setObject(Value(true), kMXTMediaLibraryDidShow);
}

void MXTStateRestorer::restoreState() {
    restoreStateOfObject(model_);
    for (const Value& item : model_.turntables())
        if (Ref<Turntable> turntable = item.objectAs<Turntable>()) restoreStateOfTurntable(*turntable);
}

}  // namespace mixlo
