// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "Classes/Tracks/QOTrack.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

// An ordered, observable list of tracks (the queue, the running history
// session, the recent documents) that also keeps the set of its entries'
// media objects for cheap membership tests. Every change reaches observers
// of "tracks" as one indexed change (a move as one replacement from the
// lower index to the end; clearing as one whole-value change). Subclasses
// load their file in tracks() and write it when their owner says. Indexes
// outside the list log "Error: …" and change nothing. Main thread.
class QOAbstractTrackList : public Object {
    MIXLO_OBJECT(QOAbstractTrackList)
public:
    using TrackArray = std::vector<Ref<QOTrack>>;

    QOAbstractTrackList() = default;
    ~QOAbstractTrackList() override;

    // The entries; created empty on the first call (subclasses load here).
    virtual const TrackArray& tracks();
    bool containsTrack(QOTrack* track);
    bool containsMediaObject(const Object* mediaObject) const;

    void addTrack(const Ref<QOTrack>& track);
    void addTrackList(const TrackArray& list);
    // Removes every equal entry, one removal each, from the front.
    void removeTrack(const QOTrack& track);
    void removeMediaObject(const Object* mediaObject);
    // The list's own array empties the list with one whole-value change.
    void removeTrackList(const TrackArray& list);
    virtual void clear();

    // Inserts a copy of the track.
    virtual void insertObject(const Ref<QOTrack>& track, std::size_t inTracksAtIndex);
    // The same without a change notification, for filling the list from storage.
    void insertObjectPrivate(const Ref<QOTrack>& track, std::size_t inTracksAtIndex);
    // Inserts the caller's own objects; `atIndexes` ascending, one per track.
    virtual void insertTracks(const TrackArray& tracks, const std::vector<std::size_t>& atIndexes);
    virtual void removeObjectFromTracksAtIndex(std::size_t index);
    virtual void removeTracksAtIndexes(const std::vector<std::size_t>& indexes);
    virtual void moveTrackAtIndex(std::size_t from, std::size_t toIndex);

    std::size_t count() { return tracks().size(); }

protected:
    // Whether the containers exist (the first tracks() call made them).
    bool isLoaded() const { return loaded_; }

private:
    struct MediaHash {
        std::size_t operator()(const Ref<Object>& o) const { return mediaObjectHash(o.get()); }
    };
    struct MediaEqual {
        bool operator()(const Ref<Object>& a, const Ref<Object>& b) const {
            return mediaObjectsEqual(a.get(), b.get());
        }
    };

    // What the list keeps per entry beside the track: its observation and
    // the media objects it has counted into the set.
    struct Entry {
        Ref<Observation> observation;
        std::vector<Ref<Object>> counted;
    };

    void ensureContainers();
    void observeEntry(QOTrack* track, Entry& entry);
    void releaseEntry(Entry& entry);
    void insertEntry(const Ref<QOTrack>& track, std::size_t index);
    bool checkIndex(std::size_t index, std::size_t limit, const char* operation) const;
    Array tracksValue();

    bool loaded_ = false;
    TrackArray m_tracks;
    std::vector<std::unique_ptr<Entry>> entries_;  // one per track, in the same order
    // Each media object with the number of entries that reported an equal one.
    std::unordered_map<Ref<Object>, std::size_t, MediaHash, MediaEqual> m_mediaObjects;
};

}  // namespace mixlo
