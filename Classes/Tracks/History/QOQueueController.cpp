// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/History/QOQueueController.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Tracks/History/QOHistoryController.h"
#include "Classes/Tracks/History/StoredPropertyList.h"
#include "Classes/Tracks/QOTrack.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {

std::uint64_t countBelow(const std::vector<std::size_t>& indexes, std::uint64_t limit) {
    return static_cast<std::uint64_t>(
        std::count_if(indexes.begin(), indexes.end(), [limit](std::size_t i) { return i < limit; }));
}

std::uint64_t countUpTo(const std::vector<std::size_t>& indexes, std::uint64_t limit) {
    return static_cast<std::uint64_t>(
        std::count_if(indexes.begin(), indexes.end(), [limit](std::size_t i) { return i <= limit; }));
}

}  // namespace

MIXLO_DEFINE_CLASS(QOQueueController, QOAbstractTrackList) {
    builder.property(
        "nextTrackIndex", [](QOQueueController& q) { return Value(std::int64_t(q.nextTrackIndex())); },
        [](QOQueueController& q, const Value& v) { q.setNextTrackIndex(static_cast<std::uint64_t>(v.int64Value())); });
    builder.classOperation("sharedInstance", [] { return Value(sharedInstance()); });
    builder.mainThreadOnly();
}

QOQueueController::QOQueueController(MXModel* model) : model_(model) {
    WeakRef<QOQueueController> weak(this);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    historyObserver_ = center.addObserver(kQOHistoryAddedTrack, nullptr, [weak](const Notification& n) {
        if (Ref<QOQueueController> self = weak.lock()) self->handleTrackAddedToHistory(n);
    });
    resignActive_ = center.addObserver(kApplicationWillResignActiveNotification, nullptr, [weak](const Notification&) {
        if (Ref<QOQueueController> self = weak.lock()) self->save();
    });
}

QOQueueController::~QOQueueController() {
    if (historyObserver_) historyObserver_->invalidate();
    if (resignActive_) resignActive_->invalidate();
}

Ref<QOQueueController> QOQueueController::sharedInstance() {
    return QOSingletonController::shared().sharedInstanceOf<QOQueueController>();
}

std::string QOQueueController::queuePath() { return AppFolders::documents() + "/.quendra/Queue.plist"; }

MXModel& QOQueueController::model() const { return model_ ? *model_ : currentModel(); }

bool QOQueueController::shuffle() const {
    return UserDefaults::standard().boolForKey(kMXAutomixShuffleSongs) && model().automix();
}

bool QOQueueController::removeTrackWhenPlayed() const {
    return UserDefaults::standard().boolForKey(kQOQueueRemoveTrackWhenPlayed);
}

std::uint64_t QOQueueController::availableTracksCount() {
    const std::uint64_t n = count();
    if (removeTrackWhenPlayed()) return n;
    if (m_nextTrackIndex == kNotFound || m_nextTrackIndex >= n) return 0;
    return n - m_nextTrackIndex;
}

void QOQueueController::setNextTrackIndex(std::uint64_t index) {
    m_nextTrackIndex = index < count() ? index : kNotFound;
}

void QOQueueController::resetAutomix() {
    m_nextTrackIndex = count() == 0 ? kNotFound : 0;
    m_shuffleMap.reset();
}

void QOQueueController::stashLastTrack(const Ref<QOTrack>& track) {
    std::uint64_t at = m_lastTrackRemovedIndex;
    if (at == kNotFound || at > count()) at = 0;
    insertObject(track, static_cast<std::size_t>(at));
}

void QOQueueController::handleTrackAddedToHistory(const Notification& notification) {
    if (!removeTrackWhenPlayed() || !notification.object) return;
    const TrackArray& entries = tracks();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i]->isEqual(*notification.object)) {
            removeObjectFromTracksAtIndex(i);
            return;
        }
    }
}

Ref<QOTrack> QOQueueController::popNextTrack() {
    if (availableTracksCount() == 0) return nullptr;
    const std::uint64_t n = count();
    if (removeTrackWhenPlayed()) {
        std::uint64_t index = shuffle() ? QOAppUtilities::randomUnsignedInt(static_cast<std::uint32_t>(n)) : 0;
        Ref<QOTrack> track = tracks()[index];
        removeObjectFromTracksAtIndex(static_cast<std::size_t>(index));
        return track;
    }
    const bool shuffled = shuffle();
    if (shuffled && !m_shuffleMap) {
        std::vector<std::uint64_t> map(n);
        for (std::uint64_t i = 0; i < n; ++i) map[i] = i;
        for (std::uint64_t i = n - 1; i > m_nextTrackIndex; --i) {
            std::uint64_t r = QOAppUtilities::randomUnsignedInt(static_cast<std::uint32_t>(i - m_nextTrackIndex + 1));
            std::swap(map[i], map[m_nextTrackIndex + r]);
        }
        m_shuffleMap = std::move(map);
    } else if (!shuffled && m_shuffleMap) {
        // Play goes on in list order after the entry played last.
        if (m_nextTrackIndex != 0) setNextTrackIndex((*m_shuffleMap)[m_nextTrackIndex - 1] + 1);
        m_shuffleMap.reset();
    }
    if (m_nextTrackIndex >= n) {
        log("Error: next track index %li beyond bounds %li", std::int64_t(m_nextTrackIndex), std::int64_t(n) - 1);
        return nullptr;
    }
    std::uint64_t at = m_shuffleMap ? (*m_shuffleMap)[m_nextTrackIndex] : m_nextTrackIndex;
    Ref<QOTrack> track = tracks()[at];
    setNextTrackIndex(m_nextTrackIndex + 1);
    return track;
}

void QOQueueController::didInsertTracksAtIndexes(const std::vector<std::size_t>& indexes) {
    const std::uint64_t n = count();
    const std::uint64_t inserted = indexes.size();
    if (m_nextTrackIndex != kNotFound) {
        setNextTrackIndex(m_nextTrackIndex + countBelow(indexes, m_nextTrackIndex));
    } else {
        const bool appended =
            std::all_of(indexes.begin(), indexes.end(), [&](std::size_t i) { return i >= n - inserted; });
        if (shuffle() || appended) setNextTrackIndex(n - inserted);
    }
    if (m_shuffleMap) {
        for (std::uint64_t& m : *m_shuffleMap) m += countUpTo(indexes, m);
        const std::uint64_t p = m_nextTrackIndex == kNotFound ? 0 : m_nextTrackIndex;
        for (std::size_t index : indexes) {
            std::uint64_t length = m_shuffleMap->size();
            std::uint64_t room = length > p ? length - p : 0;
            std::uint64_t r = room ? QOAppUtilities::randomUnsignedInt(static_cast<std::uint32_t>(room)) : 0;
            std::uint64_t at = std::min<std::uint64_t>(p + r, length);
            m_shuffleMap->insert(m_shuffleMap->begin() + static_cast<std::ptrdiff_t>(at), index);
        }
    }
}

void QOQueueController::didRemoveTracksAtIndexes(const std::vector<std::size_t>& indexes) {
    if (m_nextTrackIndex != kNotFound) setNextTrackIndex(m_nextTrackIndex - countBelow(indexes, m_nextTrackIndex));
    if (m_shuffleMap) {
        std::vector<std::uint64_t> map;
        map.reserve(m_shuffleMap->size());
        for (std::uint64_t m : *m_shuffleMap) {
            if (std::find(indexes.begin(), indexes.end(), m) != indexes.end()) continue;
            map.push_back(m - countUpTo(indexes, m));
        }
        m_shuffleMap = std::move(map);
    }
}

void QOQueueController::didMoveTrackAtIndex(std::size_t from, std::size_t to) {
    if (m_nextTrackIndex != kNotFound) {
        std::uint64_t next = m_nextTrackIndex;
        if (next > from) --next;
        if (next > to) ++next;
        setNextTrackIndex(next);
    }
    if (m_shuffleMap) {
        auto f = std::find(m_shuffleMap->begin(), m_shuffleMap->end(), from);
        auto t = std::find(m_shuffleMap->begin(), m_shuffleMap->end(), to);
        if (f != m_shuffleMap->end() && t != m_shuffleMap->end()) std::iter_swap(f, t);
    }
}

const QOAbstractTrackList::TrackArray& QOQueueController::tracks() {
    if (isLoaded()) return QOAbstractTrackList::tracks();
    const TrackArray& entries = QOAbstractTrackList::tracks();
    Value file = readStoredPropertyList(queuePath());
    if (file.kind() != Value::Kind::Array) return entries;
    for (const Value& entry : file.arrayValue()) {
        Value object = entry;
        if (entry.isString()) object = Value(Dictionary{{kTrackPersistentIDKey, entry}});
        if (object.kind() != Value::Kind::Dictionary) continue;
        if (Ref<QOTrack> track = QOTrackFactory::trackForMediaObject(object))
            insertObjectPrivate(track, entries.size());
    }
    return entries;
}

void QOQueueController::clear() {
    tracks();
    QOAbstractTrackList::clear();
    m_nextTrackIndex = kNotFound;
    if (m_shuffleMap) m_shuffleMap->clear();
    m_isDirty = true;
}

void QOQueueController::insertObject(const Ref<QOTrack>& track, std::size_t inTracksAtIndex) {
    const std::size_t before = count();
    QOAbstractTrackList::insertObject(track, inTracksAtIndex);
    if (count() == before) return;
    didInsertTracksAtIndexes({inTracksAtIndex});
    m_isDirty = true;
}

void QOQueueController::insertTracks(const TrackArray& list, const std::vector<std::size_t>& atIndexes) {
    const std::size_t before = count();
    QOAbstractTrackList::insertTracks(list, atIndexes);
    if (count() == before) return;
    didInsertTracksAtIndexes(atIndexes);
    m_isDirty = true;
}

void QOQueueController::removeObjectFromTracksAtIndex(std::size_t index) {
    const std::size_t before = count();
    QOAbstractTrackList::removeObjectFromTracksAtIndex(index);
    if (count() == before) return;
    didRemoveTracksAtIndexes({index});
    m_lastTrackRemovedIndex = index;
    m_isDirty = true;
}

void QOQueueController::removeTracksAtIndexes(const std::vector<std::size_t>& indexes) {
    const std::size_t before = count();
    QOAbstractTrackList::removeTracksAtIndexes(indexes);
    if (count() == before) return;
    didRemoveTracksAtIndexes(indexes);
    m_isDirty = true;
}

void QOQueueController::moveTrackAtIndex(std::size_t from, std::size_t toIndex) {
    const bool valid = from < count() && toIndex < count();
    QOAbstractTrackList::moveTrackAtIndex(from, toIndex);
    if (!valid) return;
    didMoveTrackAtIndex(from, toIndex);
    m_isDirty = true;
}

void QOQueueController::save() {
    if (!m_isDirty) return;
    Array entries;
    for (const Ref<QOTrack>& track : tracks()) {
        Dictionary archive = QOTrackFactory::archivedTrack(*track);
        if (!archive.empty()) entries.emplace_back(std::move(archive));
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(queuePath()).parent_path(), ec);
    Ref<Error> error;
    if (!PropertyList::writeFile(Value(std::move(entries)), queuePath(), PropertyList::Format::XML, &error)) {
        log("Error: %@", error);
        return;
    }
    m_isDirty = false;
}

namespace {
QOAbstractTrackList::TrackArray tracksOf(const std::vector<Ref<Object>>& objects) {
    QOAbstractTrackList::TrackArray tracks;
    for (const Ref<Object>& object : objects)
        if (auto* track = dynamic_cast<QOTrack*>(object.get())) tracks.emplace_back(track);
    return tracks;
}
}  // namespace

void QOQueueController::addTrackList(const std::vector<Ref<Object>>& tracks) {
    QOAbstractTrackList::addTrackList(tracksOf(tracks));
}

void QOQueueController::removeTrackList(const std::vector<Ref<Object>>& tracks) {
    QOAbstractTrackList::removeTrackList(tracksOf(tracks));
}

}  // namespace mixlo
