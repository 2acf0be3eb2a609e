// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/History/QOMediaListsObserver.h"

#include <algorithm>
#include <string>

#include "Classes/Tracks/History/QOHistoryController.h"
#include "Classes/Tracks/History/QOQueueController.h"
#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMediaListsObserver, Object) {}

namespace {

// Past this many removals at once the library refreshes instead.
constexpr std::size_t kMaxPerTrackRemovals = 100;

// The tracks of one side of a change, each equal track once, in list order.
std::vector<Ref<QOTrack>> distinctTracks(const Value& side) {
    std::vector<Ref<QOTrack>> tracks;
    if (side.kind() != Value::Kind::Array) return tracks;
    for (const Value& element : side.arrayValue()) {
        Ref<QOTrack> track = element.objectAs<QOTrack>();
        if (!track) continue;
        bool seen = false;
        for (const Ref<QOTrack>& t : tracks) seen = seen || t->isEqual(*track);
        if (!seen) tracks.push_back(track);
    }
    return tracks;
}

std::size_t count(const Value& side) { return side.kind() == Value::Kind::Array ? side.arrayValue().size() : 0; }

}  // namespace

QOMediaListsObserver::~QOMediaListsObserver() {
    if (queueObservation_) queueObservation_->invalidate();
    if (historyObservation_) historyObservation_->invalidate();
}

void QOMediaListsObserver::awakeFromNib() {
    Ref<QOQueueController> queue = QOQueueController::sharedInstance();
    Ref<QOHistoryController> history = QOHistoryController::sharedInstance();
    if (queue && history) observeLists(*queue, *history);
}

void QOMediaListsObserver::observeLists(Object& queue, Object& history) {
    const unsigned options = ObservingOld | ObservingNew;
    queueObservation_ = queue.observe("tracks", options, [this](const Change& c) { listDidChange(c, true); });
    historyObservation_ =
        history.observe("currentSession.tracks", options, [this](const Change& c) { listDidChange(c, false); });
}

void QOMediaListsObserver::listDidChange(const Change& change, bool isQueue) {
    const std::size_t oldCount = count(change.oldValue), newCount = count(change.newValue);
    const bool perTrack = change.kind != ChangeKind::Setting && oldCount >= newCount &&
                          oldCount - newCount <= kMaxPerTrackRemovals;
    if (!perTrack) {
        NotificationCenter::defaultCenter().post(
            isQueue ? kPVMediaDidUpdateQueueNotification : kPVMediaDidUpdateHistoryNotification, this);
        return;
    }
    std::vector<Ref<QOTrack>> removed = distinctTracks(change.oldValue);
    std::vector<Ref<QOTrack>> added = distinctTracks(change.newValue);
    // A track on both sides stayed in the list: nothing to tell of it.
    for (auto r = removed.begin(); r != removed.end();) {
        auto a = std::find_if(added.begin(), added.end(), [&](const Ref<QOTrack>& t) { return t->isEqual(**r); });
        if (a == added.end()) {
            ++r;
            continue;
        }
        added.erase(a);
        r = removed.erase(r);
    }
    postNotificationNameForTracks(
        isQueue ? kPVMediaDidRemoveTrackFromQueueNotification : kPVMediaDidRemoveTrackFromHistoryNotification, removed);
    postNotificationNameForTracks(
        isQueue ? kPVMediaDidAddTrackToQueueNotification : kPVMediaDidAddTrackToHistoryNotification, added);
}

void QOMediaListsObserver::postNotificationNameForTracks(std::string_view name,
                                                         const std::vector<Ref<QOTrack>>& tracks) {
    for (const Ref<QOTrack>& track : tracks)
        NotificationCenter::defaultCenter().post(std::string(name), this, Dictionary{{"track", Value(track)}});
}

}  // namespace mixlo
