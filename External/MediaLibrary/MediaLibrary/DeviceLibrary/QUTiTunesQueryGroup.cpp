// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/DeviceLibrary/QUTiTunesQueryGroup.h"

#include <memory>

#include "External/MediaLibrary/MediaLibrary/DeviceLibrary/QUTiTunesMediaObject.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUTiTunesQueryGroup, QUCMutableMediaGroup) {
    builder.property("groupingType", [](QUTiTunesQueryGroup& g) { return Value(std::int64_t(g.groupingType())); });
}

namespace {
// How long a loaded group waits after the last library change before it asks again.
constexpr double kRerunDelay = 5.0;
}  // namespace

QUTiTunesQueryGroup::QUTiTunesQueryGroup(MediaGrouping groupingType, std::vector<MediaPredicate> filterPredicates,
                                         QUCMediaSource* source, Ref<MusicLibrary> library)
    : QUCMutableMediaGroup(source),
      groupingType_(groupingType),
      filterPredicates_(std::move(filterPredicates)),
      library_(std::move(library)) {
    libraryChanges_ = NotificationCenter::defaultCenter().addObserver(
        kMusicLibraryDidChangeNotification, nullptr, [this](const Notification&) { mediaLibraryDidChange(); });
}

QUTiTunesQueryGroup::~QUTiTunesQueryGroup() {
    if (rerun_) rerun_->invalidate();
    if (queryOperation_) queryOperation_->cancel();
}

OperationQueue& QUTiTunesQueryGroup::queue() {
    struct QueryQueue : OperationQueue {
        QueryQueue() : OperationQueue(5) {}
    };
    return SharedInstance<QueryQueue>::get();
}

std::optional<QUCMediaGroup::ObjectList> QUTiTunesQueryGroup::mediaObjects() {
    if (!mediaObjects_ && !isLoading()) executeQuery();
    return mediaObjects_;
}

void QUTiTunesQueryGroup::executeQuery() {
    if (queryOperation_) queryOperation_->cancel();
    const std::string token = startTask();
    auto found = std::make_shared<ObjectList>();
    auto operation = make<Operation>([found, predicates = filterPredicates_,
                                      library = library_ ? library_ : MusicLibrary::defaultLibrary(),
                                      source = WeakRef<QUCMediaSource>(source())](Operation& op) {
        if (op.isCancelled() || !library) return;
        std::vector<Ref<MusicItem>> items = library->items(predicates);
        Ref<QUCMediaSource> owner = source.lock();
        for (const auto& item : items) {
            if (op.isCancelled()) return;
            found->push_back(make<QUTiTunesMediaObject>(item, owner.get()));
        }
    });
    // The completion runs on the main run loop for every operation, one
    // cancelled before it started included, so the task always ends.
    operation->setCompletionBlock(
        [weak = WeakRef<QUTiTunesQueryGroup>(this), op = WeakRef<Operation>(operation), found, token] {
            Ref<QUTiTunesQueryGroup> self = weak.lock();
            if (!self) return;
            Ref<Operation> done = op.lock();
            if (done && !done->isCancelled()) {
                self->setMediaObjects(std::move(*found));
                self->setLoaded(true);
            }
            self->finishTask(token);
        });
    queryOperation_ = operation;
    queue().addOperation(operation);
}

void QUTiTunesQueryGroup::mediaLibraryDidChange() {
    if (!isLoaded()) return;
    if (rerun_) rerun_->invalidate();
    rerun_ = RunLoop::main().performAfterDelay(kRerunDelay, [weak = WeakRef<QUTiTunesQueryGroup>(this)] {
        if (Ref<QUTiTunesQueryGroup> self = weak.lock()) self->executeQuery();
    });
}

}  // namespace mixlo
