// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/History/QOHistoryCurrentSession.h"

#include <filesystem>
#include <system_error>

#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/History/HistorySetsFolder.h"
#include "Classes/Tracks/QOTrack.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/StringTable.h"

namespace fs = std::filesystem;

namespace mixlo {

MIXLO_DEFINE_CLASS(QOHistoryCurrentSession, QOAbstractTrackList) {
    builder.property(
        "name", [](QOHistoryCurrentSession& s) { return Value(s.name()); },
        [](QOHistoryCurrentSession& s, const Value& v) { s.setName(v.stringValue()); });
}

QOHistoryCurrentSession::QOHistoryCurrentSession(MXModel* model) : model_(model), startDate_(Date::now()) {}

MXModel& QOHistoryCurrentSession::model() const { return model_ ? *model_ : currentModel(); }

void QOHistoryCurrentSession::addPlayedTrack(const Ref<QOTrack>& track) {
    std::size_t index = tracks().size();
    addTrack(track);
    const TrackArray& entries = tracks();
    if (index < entries.size()) {
        Ref<QOTrack> entry = entries[index];
        entry->setAttribute(kTrackPlaybackStartTimeKey, Value(Date::now()));
        for (std::int32_t n = 1; n <= MXModel::turntableCount; ++n) {
            Ref<Turntable> deck = model().turntableNumber(n);
            if (deck && deck->song() && deck->song()->track().get() == track.get())
                entry->setAttribute(kTrackPlaybackDeckNumberKey, Value(std::int64_t(n)));
        }
    }
    m_isDirty = true;
}

std::string QOHistoryCurrentSession::name() const { return m_name ? *m_name : localizedString("Current Session"); }

// Two sets started in the same minute would share the generated name, and the
// later would overwrite the earlier's file: an unnamed set takes the first
// free "<name> N", chosen once so its file keeps its name.
std::string QOHistoryCurrentSession::fileName() const {
    if (m_name) return *m_name;
    if (!m_defaultFileName) {
        const std::string base = HistorySetsFolder::defaultName(startDate_);
        std::string candidate = base;
        for (int n = 2; HistorySetsFolder::setExists(candidate); ++n)
            candidate = HistorySetsFolder::safeName(base + " " + std::to_string(n));
        m_defaultFileName = candidate;
    }
    return *m_defaultFileName;
}

// A set that was written moves its file; one never written is written at
// once under the new name.
void QOHistoryCurrentSession::setName(const std::string& requested) {
    std::string name = HistorySetsFolder::safeName(requested);
    if (m_name && *m_name == name) return;
    if (name.empty()) return;
    // Writing under a name another set has would replace that set.
    if (HistorySetsFolder::setExists(name)) {
        log("Error: %@", format("a set named '%@' exists already", name));
        return;
    }
    if (HistorySetsFolder::setExists(fileName())) {
        if (!HistorySetsFolder::moveSet(fileName(), name)) return;
        willChangeValueForKey("name");
        m_name = name;
        didChangeValueForKey("name");
        return;
    }
    // Written before observers hear of the name, so the index they rewrite lists it.
    willChangeValueForKey("name");
    m_name = name;
    m_isDirty = true;
    save();
    didChangeValueForKey("name");
}

bool QOHistoryCurrentSession::validateName(const std::string& requested) const {
    std::string name = HistorySetsFolder::safeName(requested);
    if (name.empty()) return false;
    if (name == this->name()) return true;
    return !HistorySetsFolder::setExists(name);
}

std::vector<Ref<QOTrack>> QOHistoryCurrentSession::sessionTracks() { return tracks(); }

Value QOHistoryCurrentSession::attributeForKey(std::string_view key) {
    return attributes_ ? attributes_->get(key) : Value();
}

void QOHistoryCurrentSession::setAttribute(const Value& value, std::string_view key) {
    if (!attributes_) attributes_ = Dictionary();
    attributes_->set(key, value);
    m_isDirty = true;
}

Dictionary QOHistoryCurrentSession::sessionData() {
    Array entries;
    for (const Ref<QOTrack>& track : tracks()) {
        Dictionary archive = QOTrackFactory::archivedTrack(*track);
        if (archive.empty()) continue;
        for (const char* key : {kTrackPlaybackStartTimeKey, kTrackPlaybackDeckNumberKey}) {
            Value v = track->attribute(key);
            if (!v.isNil()) archive.set(key, v);
        }
        entries.emplace_back(std::move(archive));
    }
    Dictionary data;
    data.set("tracks", Value(std::move(entries)));
    data.set("startDate", Value(startDate_));
    if (endDate_) data.set("endDate", Value(*endDate_));
    if (attributes_)
        for (const auto& [key, value] : *attributes_) data.set(key, value);
    return data;
}

void QOHistoryCurrentSession::save() {
    if (!m_isDirty) return;
    endDate_ = Date::now();
    HistorySetsFolder::createFolder();
    std::optional<std::string> path = HistorySetsFolder::pathForName(fileName());
    if (!path) {
        log("Error: %@", format("no file for the set '%@'", fileName()));
        return;
    }
    Ref<Error> error;
    if (!PropertyList::writeFile(Value(sessionData()), *path, PropertyList::Format::XML, &error)) {
        log("Error: %@", error);
        return;
    }
    m_isDirty = false;
}

}  // namespace mixlo
