// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <vector>

#include "Classes/App/Support/AwakeFromNib.h"
#include "Classes/Tracks/QOTrack.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

// Tells the media library what the automix queue and the running set gained
// or lost, so its rows can mark queued and played items: one notice per
// track for removals (up to 100) and replacements, one update notice for
// insertions, larger removals and whole-list changes. Made by the launch's
// object factory; observes from awakeFromNib for the life of the process.
// Posts on the thread on which the list changed (the main thread).
class QOMediaListsObserver : public Object, public AwakeFromNib {
    MIXLO_OBJECT(QOMediaListsObserver)
public:
    ~QOMediaListsObserver() override;

    // Observes the shared queue's and history controller's lists.
    void awakeFromNib() override;
    // Observes the given queue and history controller instead (tests).
    void observeLists(Object& queue, Object& history);

    // One `name` notice per track, object the observer, userInfo {"track": track}.
    void postNotificationNameForTracks(std::string_view name, const std::vector<Ref<QOTrack>>& tracks);

private:
    void listDidChange(const Change& change, bool isQueue);

    Ref<Observation> queueObservation_, historyObservation_;
};

}  // namespace mixlo
