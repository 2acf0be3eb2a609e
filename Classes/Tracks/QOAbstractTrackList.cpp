// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/QOAbstractTrackList.h"

#include <algorithm>

#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOAbstractTrackList, Object) {
    builder.property("tracks", [](QOAbstractTrackList& l) { return Value(l.tracksValue()); });
}

QOAbstractTrackList::~QOAbstractTrackList() {
    for (auto& entry : entries_) entry->observation->invalidate();
}

void QOAbstractTrackList::ensureContainers() { loaded_ = true; }

const QOAbstractTrackList::TrackArray& QOAbstractTrackList::tracks() {
    ensureContainers();
    return m_tracks;
}

Array QOAbstractTrackList::tracksValue() {
    const TrackArray& list = tracks();
    Array values;
    values.reserve(list.size());
    for (const auto& track : list) values.emplace_back(track);
    return values;
}

bool QOAbstractTrackList::checkIndex(std::size_t index, std::size_t limit, const char* operation) const {
    if (index < limit) return true;
    log("Error: %@: index %lu outside the list of %lu tracks (%@)", className(), static_cast<unsigned long>(index),
        static_cast<unsigned long>(m_tracks.size()), operation);
    return false;
}

bool QOAbstractTrackList::containsTrack(QOTrack* track) {
    if (!track) return false;
    Ref<Object> media = track->mediaObject();
    return containsMediaObject(media.get());
}

bool QOAbstractTrackList::containsMediaObject(const Object* mediaObject) const {
    if (!mediaObject) return false;
    return m_mediaObjects.count(Ref<Object>(const_cast<Object*>(mediaObject))) != 0;
}

void QOAbstractTrackList::observeEntry(QOTrack* track, Entry& entry) {
    // The list holds the entry and the token, and ends the token before it lets the entry go.
    // A media object an entry reports stays counted until the entry leaves.
    Entry* slot = &entry;
    entry.observation =
        track->observe("mediaObject", ObservingNew | ObservingInitial, [this, slot](const Change& change) {
            Object* media = change.newValue.object();
            if (!media) return;
            for (const auto& counted : slot->counted)
                if (mediaObjectsEqual(counted.get(), media)) return;
            slot->counted.emplace_back(media);
            ++m_mediaObjects[Ref<Object>(media)];
        });
}

void QOAbstractTrackList::releaseEntry(Entry& entry) {
    entry.observation->invalidate();
    for (const auto& media : entry.counted) {
        auto found = m_mediaObjects.find(media);
        if (found != m_mediaObjects.end() && --found->second == 0) m_mediaObjects.erase(found);
    }
    entry.counted.clear();
}

void QOAbstractTrackList::insertEntry(const Ref<QOTrack>& track, std::size_t index) {
    m_tracks.insert(m_tracks.begin() + static_cast<std::ptrdiff_t>(index), track);
    auto entry = std::make_unique<Entry>();
    observeEntry(track.get(), *entry);
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
}

void QOAbstractTrackList::addTrack(const Ref<QOTrack>& track) { insertObject(track, tracks().size()); }

void QOAbstractTrackList::addTrackList(const TrackArray& list) {
    std::vector<std::size_t> indexes(list.size());
    const std::size_t start = tracks().size();
    for (std::size_t i = 0; i < list.size(); ++i) indexes[i] = start + i;
    insertTracks(list, indexes);
}

void QOAbstractTrackList::removeTrack(const QOTrack& track) {
    tracks();
    for (std::size_t i = 0; i < m_tracks.size();) {
        if (m_tracks[i]->isEqual(track))
            removeObjectFromTracksAtIndex(i);
        else
            ++i;
    }
}

void QOAbstractTrackList::removeMediaObject(const Object* mediaObject) {
    tracks();
    for (std::size_t i = 0; i < m_tracks.size();) {
        if (m_tracks[i]->isMediaObjectEqualTo(mediaObject))
            removeObjectFromTracksAtIndex(i);
        else
            ++i;
    }
}

void QOAbstractTrackList::removeTrackList(const TrackArray& list) {
    if (&list == &m_tracks) {
        clear();
        return;
    }
    tracks();
    std::vector<std::size_t> indexes;
    for (std::size_t i = 0; i < m_tracks.size(); ++i) {
        const bool listed = std::any_of(list.begin(), list.end(), [&](const Ref<QOTrack>& t) {
            return t && t->hash() == m_tracks[i]->hash() && t->isEqual(*m_tracks[i]);
        });
        if (listed) indexes.push_back(i);
    }
    if (!indexes.empty()) removeTracksAtIndexes(indexes);
}

void QOAbstractTrackList::clear() {
    if (!loaded_) return;
    willChangeValueForKey("tracks");
    for (auto& entry : entries_) entry->observation->invalidate();
    entries_.clear();
    m_tracks.clear();
    m_mediaObjects.clear();
    didChangeValueForKey("tracks");
}

void QOAbstractTrackList::insertObject(const Ref<QOTrack>& track, std::size_t inTracksAtIndex) {
    tracks();
    if (!track || !checkIndex(inTracksAtIndex, m_tracks.size() + 1, "insertObject:inTracksAtIndex:")) return;
    Ref<QOTrack> copy = track->copy();
    if (!copy) return;
    willChange(ChangeKind::Insertion, {inTracksAtIndex}, "tracks");
    insertEntry(copy, inTracksAtIndex);
    didChange(ChangeKind::Insertion, {inTracksAtIndex}, "tracks");
}

void QOAbstractTrackList::insertObjectPrivate(const Ref<QOTrack>& track, std::size_t inTracksAtIndex) {
    ensureContainers();
    if (!track || !checkIndex(inTracksAtIndex, m_tracks.size() + 1, "insertObjectPrivate:inTracksAtIndex:")) return;
    Ref<QOTrack> copy = track->copy();
    if (copy) insertEntry(copy, inTracksAtIndex);
}

void QOAbstractTrackList::insertTracks(const TrackArray& list, const std::vector<std::size_t>& atIndexes) {
    tracks();
    if (list.size() != atIndexes.size() || std::any_of(list.begin(), list.end(), [](auto& t) { return !t; }) ||
        !std::is_sorted(atIndexes.begin(), atIndexes.end()) ||
        std::adjacent_find(atIndexes.begin(), atIndexes.end()) != atIndexes.end()) {
        log("Error: %@: %lu tracks do not match %lu ascending indexes (insertTracks:atIndexes:)", className(),
            static_cast<unsigned long>(list.size()), static_cast<unsigned long>(atIndexes.size()));
        return;
    }
    if (list.empty()) return;
    // Inserted one after another in ascending order, each index is within the list as it grows.
    if (!checkIndex(atIndexes.back(), m_tracks.size() + list.size(), "insertTracks:atIndexes:")) return;
    willChange(ChangeKind::Insertion, atIndexes, "tracks");
    for (std::size_t i = 0; i < list.size(); ++i) insertEntry(list[i], atIndexes[i]);
    didChange(ChangeKind::Insertion, atIndexes, "tracks");
}

void QOAbstractTrackList::removeObjectFromTracksAtIndex(std::size_t index) {
    tracks();
    if (!checkIndex(index, m_tracks.size(), "removeObjectFromTracksAtIndex:")) return;
    willChange(ChangeKind::Removal, {index}, "tracks");
    Ref<QOTrack> removed = m_tracks[index];  // released after the notification
    releaseEntry(*entries_[index]);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    m_tracks.erase(m_tracks.begin() + static_cast<std::ptrdiff_t>(index));
    didChange(ChangeKind::Removal, {index}, "tracks");
}

void QOAbstractTrackList::removeTracksAtIndexes(const std::vector<std::size_t>& indexes) {
    tracks();
    if (indexes.empty()) return;
    if (!std::is_sorted(indexes.begin(), indexes.end()) ||
        std::adjacent_find(indexes.begin(), indexes.end()) != indexes.end() ||
        !checkIndex(indexes.back(), m_tracks.size(), "removeTracksAtIndexes:"))
        return;
    willChange(ChangeKind::Removal, indexes, "tracks");
    std::vector<Ref<QOTrack>> removed;
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        releaseEntry(*entries_[*it]);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*it));
        removed.push_back(m_tracks[*it]);
        m_tracks.erase(m_tracks.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    didChange(ChangeKind::Removal, indexes, "tracks");
}

void QOAbstractTrackList::moveTrackAtIndex(std::size_t from, std::size_t toIndex) {
    tracks();
    if (!checkIndex(from, m_tracks.size(), "moveTrackAtIndex:toIndex:") ||
        !checkIndex(toIndex, m_tracks.size(), "moveTrackAtIndex:toIndex:"))
        return;
    // The replaced indexes are listed only for observers.
    std::vector<std::size_t> indexes;
    if (isObserved())
        for (std::size_t i = std::min(from, toIndex); i < m_tracks.size(); ++i) indexes.push_back(i);
    willChange(ChangeKind::Replacement, indexes, "tracks");
    // One rotation of each array: the entries between the two indexes shift by one.
    auto rotate = [from, toIndex](auto& array) {
        auto begin = array.begin();
        if (from < toIndex)
            std::rotate(begin + static_cast<std::ptrdiff_t>(from), begin + static_cast<std::ptrdiff_t>(from) + 1,
                        begin + static_cast<std::ptrdiff_t>(toIndex) + 1);
        else
            std::rotate(begin + static_cast<std::ptrdiff_t>(toIndex), begin + static_cast<std::ptrdiff_t>(from),
                        begin + static_cast<std::ptrdiff_t>(from) + 1);
    };
    rotate(m_tracks);
    rotate(entries_);
    didChange(ChangeKind::Replacement, indexes, "tracks");
}

}  // namespace mixlo
