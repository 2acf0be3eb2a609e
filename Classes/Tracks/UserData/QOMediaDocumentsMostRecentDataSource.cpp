// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/UserData/QOMediaDocumentsMostRecentDataSource.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMediaDocumentsMostRecentDataSource, QOAbstractTrackList) {}

QOMediaDocumentsMostRecentDataSource::QOMediaDocumentsMostRecentDataSource()
    : path_(AppFolders::documents() + "/.quendra/MostRecentMediaDocuments.plist") {
    WeakRef<QOMediaDocumentsMostRecentDataSource> weak(this);
    resignObserver_ = NotificationCenter::defaultCenter().addObserver(
        kApplicationWillResignActiveNotification, nullptr, [weak](const Notification&) {
            if (Ref<QOMediaDocumentsMostRecentDataSource> list = weak.lock()) list->save();
        });
}

QOMediaDocumentsMostRecentDataSource::~QOMediaDocumentsMostRecentDataSource() {
    for (auto& [track, observation] : availability_) observation->invalidate();
}

Ref<QOMediaDocumentsMostRecentDataSource> QOMediaDocumentsMostRecentDataSource::sharedDataSource() {
    return QOSingletonController::shared().sharedInstanceOf<QOMediaDocumentsMostRecentDataSource>();
}

const QOAbstractTrackList::TrackArray& QOMediaDocumentsMostRecentDataSource::tracks() {
    if (isLoaded()) return QOAbstractTrackList::tracks();
    QOAbstractTrackList::tracks();
    Ref<Error> error;
    const Value stored = PropertyList::readFile(path_, &error);
    if (stored.kind() == Value::Kind::Array) {
        for (const Value& element : stored.arrayValue()) {
            if (element.kind() != Value::Kind::Dictionary) continue;
            if (Ref<QOTrack> track = QOTrackFactory::trackForMediaObject(element))
                insertObjectPrivate(track, QOAbstractTrackList::tracks().size());
        }
    }
    entriesChanged();
    dirty_ = false;
    return QOAbstractTrackList::tracks();
}

void QOMediaDocumentsMostRecentDataSource::insertObject(const Ref<QOTrack>& track, std::size_t inTracksAtIndex) {
    if (!track) return;
    if (containsTrack(track.get()))
        removeTrack(*track);
    else if (count() >= kMaximumCount)
        removeObjectFromTracksAtIndex(count() - 1);
    QOAbstractTrackList::insertObject(track, std::min(inTracksAtIndex, count()));
    entriesChanged();
}

void QOMediaDocumentsMostRecentDataSource::insertTracks(const TrackArray& tracks,
                                                        const std::vector<std::size_t>& atIndexes) {
    QOAbstractTrackList::insertTracks(tracks, atIndexes);
    entriesChanged();
}

void QOMediaDocumentsMostRecentDataSource::removeObjectFromTracksAtIndex(std::size_t index) {
    QOAbstractTrackList::removeObjectFromTracksAtIndex(index);
    entriesChanged();
}

void QOMediaDocumentsMostRecentDataSource::removeTracksAtIndexes(const std::vector<std::size_t>& indexes) {
    QOAbstractTrackList::removeTracksAtIndexes(indexes);
    entriesChanged();
}

void QOMediaDocumentsMostRecentDataSource::moveTrackAtIndex(std::size_t from, std::size_t toIndex) {
    QOAbstractTrackList::moveTrackAtIndex(from, toIndex);
    dirty_ = true;
}

void QOMediaDocumentsMostRecentDataSource::clear() {
    QOAbstractTrackList::clear();
    entriesChanged();
}

bool QOMediaDocumentsMostRecentDataSource::save() {
    if (!dirty_) return true;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
    Array archives;
    for (const Ref<QOTrack>& track : tracks()) {
        Dictionary archive = QOTrackFactory::archivedTrack(*track);
        if (!archive.empty()) archives.push_back(Value(std::move(archive)));
    }
    Ref<Error> error;
    if (!PropertyList::writeFile(Value(std::move(archives)), path_, PropertyList::Format::XML, &error)) {
        log("Error: %@", error);
        return false;
    }
    dirty_ = false;
    return true;
}

void QOMediaDocumentsMostRecentDataSource::entriesChanged() {
    dirty_ = true;
    retired_.clear();
    std::unordered_set<QOTrack*> present;
    for (const Ref<QOTrack>& track : QOAbstractTrackList::tracks()) present.insert(track.get());
    for (auto it = availability_.begin(); it != availability_.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        it->second->invalidate();
        retired_.push_back(std::move(it->second));
        it = availability_.erase(it);
    }
    WeakRef<QOMediaDocumentsMostRecentDataSource> weak(this);
    for (QOTrack* track : present) {
        if (availability_.count(track)) continue;
        availability_[track] = track->observe("isAvailable", ObservingNew, [weak, track](const Change& change) {
            if (change.newValue.boolValue()) return;
            if (Ref<QOMediaDocumentsMostRecentDataSource> list = weak.lock()) list->entryAvailabilityChanged(track);
        });
    }
}

void QOMediaDocumentsMostRecentDataSource::entryAvailabilityChanged(QOTrack* track) {
    if (!availability_.count(track)) return;
    const TrackArray& entries = QOAbstractTrackList::tracks();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].get() == track) return removeObjectFromTracksAtIndex(i);
}

}  // namespace mixlo
