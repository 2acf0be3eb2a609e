// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "Classes/Tracks/QOAbstractTrackList.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"

namespace mixlo {

class MXModel;
class NotificationObserver;
struct Notification;

// The automix queue, kept in "Queue.plist". In remove mode (the default) a
// track leaves when it is taken for playing or enters the history; in keep
// mode a next-track index walks through the entries, shuffled while automix
// shuffles. It is the media library's queue. Main thread.
class QOQueueController : public QOAbstractTrackList, public PVMediaQueueDataSource {
    MIXLO_OBJECT(QOQueueController)
public:
    // "None left" of the next-track and last-removed indexes.
    static constexpr std::uint64_t kNotFound = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

    // Follows the given model's "automix" flag (the shared model's unless given).
    explicit QOQueueController(MXModel* model = nullptr);
    ~QOQueueController() override;
    static Ref<QOQueueController> sharedInstance();
    static std::string queuePath();

    // When dirty, writes "Queue.plist".
    void save();
    Ref<QOTrack> popNextTrack();
    std::uint64_t availableTracksCount();
    bool shuffle() const;
    bool removeTrackWhenPlayed() const;
    std::uint64_t nextTrackIndex() const { return m_nextTrackIndex; }
    // Any index not below the count is stored as kNotFound.
    void setNextTrackIndex(std::uint64_t index);
    void resetAutomix();
    // Puts a track back where the last single removal took one out.
    void stashLastTrack(const Ref<QOTrack>& track);
    std::uint64_t lastTrackRemovedIndex() const { return m_lastTrackRemovedIndex; }
    void setLastTrackRemovedIndex(std::uint64_t index) { m_lastTrackRemovedIndex = index; }
    const std::optional<std::vector<std::uint64_t>>& shuffleMap() const { return m_shuffleMap; }
    void setShuffleMap(std::optional<std::vector<std::uint64_t>> map) { m_shuffleMap = std::move(map); }
    bool isDirty() const { return m_isDirty; }
    void setIsDirty(bool dirty) { m_isDirty = dirty; }
    void handleTrackAddedToHistory(const Notification& notification);

    // The library's queue: its tracks (anything else is skipped) appended or taken out.
    using QOAbstractTrackList::addTrackList;
    using QOAbstractTrackList::removeTrackList;
    void addTrackList(const std::vector<Ref<Object>>& tracks) override;
    void removeTrackList(const std::vector<Ref<Object>>& tracks) override;
    bool containsMediaObject(const Object* mediaObject) const override {
        return QOAbstractTrackList::containsMediaObject(mediaObject);
    }

    // The first call reads "Queue.plist".
    const TrackArray& tracks() override;
    std::vector<Ref<Object>> queuedTracks() override { return {tracks().begin(), tracks().end()}; }
    // The list's changes, each followed by the upkeep of the next-track
    // index and the shuffle map, and marking the queue for saving.
    void clear() override;
    void insertObject(const Ref<QOTrack>& track, std::size_t inTracksAtIndex) override;
    void insertTracks(const TrackArray& tracks, const std::vector<std::size_t>& atIndexes) override;
    void removeObjectFromTracksAtIndex(std::size_t index) override;
    void removeTracksAtIndexes(const std::vector<std::size_t>& indexes) override;
    void moveTrackAtIndex(std::size_t from, std::size_t toIndex) override;

    void didInsertTracksAtIndexes(const std::vector<std::size_t>& indexes);
    void didRemoveTracksAtIndexes(const std::vector<std::size_t>& indexes);
    void didMoveTrackAtIndex(std::size_t from, std::size_t to);

private:
    MXModel& model() const;

    MXModel* model_;  // not retained
    bool m_isDirty = false;
    std::uint64_t m_nextTrackIndex = 0;
    std::uint64_t m_lastTrackRemovedIndex = kNotFound;
    std::optional<std::vector<std::uint64_t>> m_shuffleMap;
    Ref<NotificationObserver> historyObserver_;
    Ref<NotificationObserver> resignActive_;
};

}  // namespace mixlo
