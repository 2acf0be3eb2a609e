// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMutableMediaGroup.h"
#include "platform/media/MediaRecords.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// The items of one music-library query as a group: run on the shared query
// queue (5 at once) when first asked for, and again 5 s after the last
// library change once loaded. A newer run cancels the older one; a cancelled
// run never replaces the objects but always ends its task. Main thread.
class QUTiTunesQueryGroup : public QUCMutableMediaGroup {
    MIXLO_OBJECT(QUTiTunesQueryGroup)
public:
    // `library`: the default library when null (looked up at each run).
    QUTiTunesQueryGroup(MediaGrouping groupingType, std::vector<MediaPredicate> filterPredicates,
                        QUCMediaSource* source, Ref<MusicLibrary> library = nullptr);
    ~QUTiTunesQueryGroup() override;

    static OperationQueue& queue();

    MediaGrouping groupingType() const { return groupingType_; }
    void setGroupingType(MediaGrouping grouping) { groupingType_ = grouping; }
    const std::vector<MediaPredicate>& filterPredicates() const { return filterPredicates_; }
    void setFilterPredicates(std::vector<MediaPredicate> predicates) { filterPredicates_ = std::move(predicates); }
    Ref<Operation> queryOperation() const { return queryOperation_; }

    // Starts the first query when nothing is there and nothing runs.
    std::optional<ObjectList> mediaObjects() override;
    void executeQuery();

private:
    void mediaLibraryDidChange();

    MediaGrouping groupingType_;
    std::vector<MediaPredicate> filterPredicates_;
    Ref<MusicLibrary> library_;
    Ref<Operation> queryOperation_;
    Ref<Timer> rerun_;
    Ref<NotificationObserver> libraryChanges_;
};

}  // namespace mixlo
