// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "Classes/Tracks/QOAbstractTrackList.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

// The documents the user opened most recently, newest first: at most ten,
// each media object once, an entry leaving as soon as it reports itself
// unavailable. Kept as an XML property list of track archives
// ("MostRecentMediaDocuments.plist" in the hidden data folder), loaded on the
// first tracks() and written when the application resigns active and the
// list changed. Every entry is watched for "isAvailable", however it came
// in; removal tolerates an entry that is not watched. Main thread.
class QOMediaDocumentsMostRecentDataSource : public QOAbstractTrackList, public PVDocumentsMostRecentDataSource {
    MIXLO_OBJECT(QOMediaDocumentsMostRecentDataSource)
public:
    static constexpr std::size_t kMaximumCount = 10;

    QOMediaDocumentsMostRecentDataSource();
    ~QOMediaDocumentsMostRecentDataSource() override;
    // The registered list, made and registered on first use.
    static Ref<QOMediaDocumentsMostRecentDataSource> sharedDataSource();

    const TrackArray& tracks() override;
    // An entry of the same media object moves to the index; an eleventh pushes out the oldest.
    void insertObject(const Ref<QOTrack>& track, std::size_t inTracksAtIndex) override;
    void insertTracks(const TrackArray& tracks, const std::vector<std::size_t>& atIndexes) override;
    void removeObjectFromTracksAtIndex(std::size_t index) override;
    void removeTracksAtIndexes(const std::vector<std::size_t>& indexes) override;
    void moveTrackAtIndex(std::size_t from, std::size_t toIndex) override;
    void clear() override;
    // The library's documents list: the entries, and a track inserted (anything else is ignored).
    std::vector<Ref<Object>> recentDocumentTracks() override { return {tracks().begin(), tracks().end()}; }
    void insertDocumentTrack(const Ref<Object>& track, std::size_t index) override {
        if (auto* entry = dynamic_cast<QOTrack*>(track.get())) insertObject(Ref<QOTrack>(entry), index);
    }
    // Writes the file when the list changed; true when the file is current.
    bool save();

    bool isDirty() const { return dirty_; }
    void setDirty(bool dirty) { dirty_ = dirty; }
    const std::string& fileLocation() const { return path_; }

private:
    void entriesChanged();
    void entryAvailabilityChanged(QOTrack* track);

    std::string path_;
    bool dirty_ = false;
    Ref<NotificationObserver> resignObserver_;
    std::unordered_map<QOTrack*, Ref<Observation>> availability_;
    std::vector<Ref<Observation>> retired_;  // ended while one of them may be reporting
};

}  // namespace mixlo
