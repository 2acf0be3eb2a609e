// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/History/QOHistorySavedSession.h"

#include "Classes/Tracks/History/HistorySetsFolder.h"
#include "Classes/Tracks/History/StoredPropertyList.h"
#include "Classes/Tracks/QOTrack.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOHistorySavedSession, Object) {
    builder.property(
        "name", [](QOHistorySavedSession& s) { return Value(s.name()); },
        [](QOHistorySavedSession& s, const Value& v) { s.setName(v.stringValue()); });
}

Ref<QOHistorySavedSession> QOHistorySavedSession::initWithName(const std::string& name,
                                                               std::optional<std::vector<Ref<QOTrack>>> tracks) {
    if (!HistorySetsFolder::setExists(name)) {
        log("Ignoring missing history session '%@'", name);
        return nullptr;
    }
    Ref<QOHistorySavedSession> session = make<QOHistorySavedSession>();
    session->name_ = name;
    session->tracks_ = std::move(tracks);
    return session;
}

std::string QOHistorySavedSession::path() const { return HistorySetsFolder::pathForName(name_).value_or(""); }

void QOHistorySavedSession::setName(const std::string& requested) {
    std::string name = HistorySetsFolder::safeName(requested);
    if (name == name_) return;
    if (!HistorySetsFolder::moveSet(name_, name)) return;
    willChangeValueForKey("name");
    name_ = name;
    didChangeValueForKey("name");
}

bool QOHistorySavedSession::validateName(const std::string& requested) const {
    std::string name = HistorySetsFolder::safeName(requested);
    if (name.empty()) return false;
    if (name == name_) return true;
    return !HistorySetsFolder::setExists(name);
}

std::vector<Ref<QOTrack>> QOHistorySavedSession::sessionTracks() {
    if (!tracks_) load();
    return tracks_.value_or(std::vector<Ref<QOTrack>>{});
}

void QOHistorySavedSession::load() {
    Value file = readStoredPropertyList(path());
    if (file.kind() != Value::Kind::Dictionary) return;
    const Dictionary& data = file.dictionaryValue();
    Value start = data.get("startDate");
    Value end = data.get("endDate");
    startDate_ = start.kind() == Value::Kind::Date ? std::optional<Date>(start.dateValue()) : std::nullopt;
    endDate_ = end.kind() == Value::Kind::Date ? std::optional<Date>(end.dateValue()) : std::nullopt;
    std::vector<Ref<QOTrack>> tracks;
    Value entries = data.get("tracks");
    if (entries.kind() == Value::Kind::Array) {
        for (const Value& entry : entries.arrayValue()) {
            if (entry.kind() != Value::Kind::Dictionary) continue;
            Ref<QOTrack> track = QOTrackFactory::trackForMediaObject(entry);
            if (!track) continue;
            for (const char* key : {kTrackPlaybackStartTimeKey, kTrackPlaybackDeckNumberKey}) {
                Value v = entry.dictionaryValue().get(key);
                if (!v.isNil()) track->setAttribute(key, v);
            }
            tracks.push_back(track);
        }
    }
    tracks_ = std::move(tracks);
}

Value QOHistorySavedSession::attributeForKey(std::string_view key) {
    Value file = readStoredPropertyList(path());
    if (file.kind() != Value::Kind::Dictionary) return {};
    return file.dictionaryValue().get(key);
}

void QOHistorySavedSession::setAttribute(const Value& value, std::string_view key) {
    Value file = readStoredPropertyList(path());
    if (file.kind() != Value::Kind::Dictionary) return;
    Dictionary data = file.dictionaryValue();
    data.set(key, value);
    Ref<Error> error;
    if (!PropertyList::writeFile(Value(std::move(data)), path(), PropertyList::Format::XML, &error))
        log("Error: %@", error);
}

}  // namespace mixlo
