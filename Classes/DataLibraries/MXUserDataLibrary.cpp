// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DataLibraries/MXUserDataLibrary.h"

#include <algorithm>
#include <limits>

#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/DataLibraries/StoredKeyPaths.h"
#include "Classes/DataLibraries/TitleID.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/storage/CloudFileQuery.h"
#include "platform/ui/Application.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXUserDataLibrary, MXAbstractDataLibrary) {}

MXUserDataLibrary::MXUserDataLibrary() : lastWrittenToiCloudTime_(-std::numeric_limits<double>::infinity()) {
    WeakRef<MXUserDataLibrary> weak(this);
    optionObservation_ = UserDefaults::standard().observe(kMXiCloudEnabled, ObservingNew, [weak](const Change& change) {
        if (!change.newValue.boolValue()) return;
        if (Ref<MXUserDataLibrary> library = weak.lock()) library->fetchMixloLibraryFromTheCloud();
    });
}

MXUserDataLibrary::~MXUserDataLibrary() {
    if (optionObservation_) optionObservation_->invalidate();
    if (updateQuery_) updateQuery_->stop();
}

Ref<MXUserDataLibrary> MXUserDataLibrary::sharedUserDataLibrary() {
    Ref<Object> instance = QOSingletonController::shared().registeredInstance(staticClassInfo().name());
    return Ref<MXUserDataLibrary>(dynamic_cast<MXUserDataLibrary*>(instance.get()));
}

bool MXUserDataLibrary::useBackgroundTaskForSynchronize() const {
    return Application::shared().applicationState() != ApplicationState::Active;
}

std::string MXUserDataLibrary::persistentIDOfTurntable(Turntable& turntable) {
    TrackAttributes* track = turntable.song()->trackAttributes();
    if (!track) return {};
    std::string titleID = titleIDForTrack(*track, true);
    return titleID.empty() ? track->persistentID() : titleID;
}

namespace {

Value copyForObjectValue(const Value& value) { return value; }  // values are immutable: a copy is the value

bool anyGreaterThanZero(const Value& value) {
    if (value.kind() != Value::Kind::Array) return false;
    const Array& elements = value.arrayValue();
    return std::any_of(elements.begin(), elements.end(),
                       [](const Value& element) { return element.isNumber() && element.floatValue() > 0.0f; });
}

bool contains(const std::string& keyPath, const char* word) { return keyPath.find(word) != std::string::npos; }

}  // namespace

bool MXUserDataLibrary::isValueDefault(const Value& value, const std::string& keyPath, Turntable& turntable) {
    Ref<Song> song = turntable.song();
    const float number = value.floatValue();
    if (contains(keyPath, "cuePoints") || contains(keyPath, "outPoints")) return !anyGreaterThanZero(value);
    if (contains(keyPath, "EQ")) return number == 0.0f;
    TrackAttributes* track = song->trackAttributes();
    if (contains(keyPath, "songStart"))
        return number == song->songStartAuto() || (track && number == track->objectForKey("Start Time").floatValue()) ||
               number == song->defaultSongStart();
    if (contains(keyPath, "songEnd"))
        return number == song->songEndAuto() || (track && number == track->objectForKey("Stop Time").floatValue()) ||
               number == song->defaultSongEnd();
    if (contains(keyPath, "manualBpm")) return !(number > 0.0f);
    if (contains(keyPath, "manualFirstDownBeatIndex")) return value.int64Value() == -1;
    if (contains(keyPath, "manualGridStartPoint")) return number < 0.0f;
    return true;
}

bool MXUserDataLibrary::isSavedValueIdenticalToValue(const Value& value, const std::string& keyPath,
                                                     const std::string& persistentID, Turntable& turntable) {
    const Value entry = objectForSongKey(persistentID);
    const Value* saved = entry.kind() == Value::Kind::Dictionary ? entry.dictionaryValue().find(keyPath) : nullptr;
    if (saved) return *saved == value;
    return isValueDefault(value, keyPath, turntable);
}

void MXUserDataLibrary::saveKeyPaths(const std::vector<std::string>& keyPaths, Turntable& turntable) {
    const std::string songKey = persistentIDOfTurntable(turntable);
    if (songKey.empty()) return;
    Value entry = createdIfNotExistingLibraryEntryForSongWithID(songKey);
    if (entry.kind() != Value::Kind::Dictionary) return;
    Dictionary changed = entry.dictionaryValue();
    bool changes = false;
    for (const std::string& keyPath : keyPaths) {
        const Value value = copyForObjectValue(turntable.valueForKeyPath(keyPath));
        if (value.isNilOrNull()) continue;
        if (isSavedValueIdenticalToValue(value, keyPath, songKey, turntable)) continue;
        if (isValueDefault(value, keyPath, turntable))
            changed.remove(keyPath);
        else
            changed.set(keyPath, value);
        changes = true;
    }
    if (changes) setObject(Value(std::move(changed)), songKey);
}

void MXUserDataLibrary::saveAllKeyPathsOfTurntable(Turntable& turntable) {
    saveKeyPaths({"song.cuePoints", "song.songStart", "song.songEnd", "effects.lowEQ.currentValue",
                  "effects.midEQ.currentValue", "effects.highEQ.currentValue"},
                 turntable);
}

Value MXUserDataLibrary::settingsDictionaryForTurntable(Turntable& turntable) {
    TrackAttributes* track = turntable.song()->trackAttributes();
    if (!track) return Value();
    Value entry = objectForTrack(*track);
    // A track without a title ID keys its entry by its persistent ID.
    if (entry.isNil() && titleIDForTrack(*track, true).empty() && !track->persistentID().empty())
        entry = objectForSongKey(track->persistentID());
    return entry;
}

void MXUserDataLibrary::applySavedKeyPaths(const std::vector<std::string>& keyPaths, Turntable& turntable) {
    const Value entry = settingsDictionaryForTurntable(turntable);
    if (entry.kind() != Value::Kind::Dictionary) return;
    const Dictionary settings = transformLegacyKeyPaths(entry.dictionaryValue());
    for (const std::string& keyPath : keyPaths) {
        const Value* value = settings.find(keyPath);
        if (!value) continue;
        if (!isAllowedTrackSettingValue(keyPath, *value)) {
            log("Warning: stored track setting %@ skipped (not a deck setting of that type)", keyPath);
            continue;
        }
        turntable.setValueForKeyPath(*value, keyPath);
    }
}

Dictionary MXUserDataLibrary::transformLegacyKeyPaths(const Dictionary& entry) {
    const Value* legacy = entry.find("song.bpm");
    if (!legacy) return entry;
    Dictionary transformed = entry;
    if (!transformed.contains("song.manualBpm")) transformed.set("song.manualBpm", *legacy);
    transformed.remove("song.bpm");
    return transformed;
}

void MXUserDataLibrary::applyAllSavedKeypathsToTurntable(Turntable& turntable) {
    const Value entry = settingsDictionaryForTurntable(turntable);
    if (entry.kind() != Value::Kind::Dictionary) return;
    std::vector<std::string> keyPaths;
    for (const auto& [keyPath, value] : transformLegacyKeyPaths(entry.dictionaryValue())) keyPaths.push_back(keyPath);
    applySavedKeyPaths(keyPaths, turntable);
}

}  // namespace mixlo
