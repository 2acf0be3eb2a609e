// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Photos/QUTPhotosAssetCollectionGroup.h"

#include "External/MediaLibrary/MediaLibrary/Photos/QUTPhotosMediaObject.h"
#include "platform/media/MediaFolders.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUTPhotosAssetCollectionGroup, QUCMutableMediaGroup) {
    using G = QUTPhotosAssetCollectionGroup;
    builder.property("type", &G::type).property("subType", &G::subType);
}

QUTPhotosAssetCollectionGroup::QUTPhotosAssetCollectionGroup(int type, int subType, bool ascending,
                                                             QUCMediaSource* source, Ref<MusicLibrary> library,
                                                             std::string videosFolder)
    : QUCMutableMediaGroup(source),
      type_(type),
      subType_(subType),
      ascending_(ascending),
      library_(library ? std::move(library) : MusicLibrary::defaultLibrary()) {
    if (library_)
        videos_ = std::make_shared<VideoLibrary>(library_->index(),
                                                 videosFolder.empty() ? MediaFolders::videos() : videosFolder);
}

QUTPhotosAssetCollectionGroup::~QUTPhotosAssetCollectionGroup() {
    if (loadOperation_) loadOperation_->cancel();
}

OperationQueue& QUTPhotosAssetCollectionGroup::queue() {
    struct PhotosQueue : OperationQueue {
        PhotosQueue() : OperationQueue(1) {}
    };
    return SharedInstance<PhotosQueue>::get();
}

std::optional<QUCMediaGroup::ObjectList> QUTPhotosAssetCollectionGroup::mediaObjects() {
    if (!mediaObjects_ && !isLoading()) loadMediaObjects();
    return mediaObjects_;
}

void QUTPhotosAssetCollectionGroup::loadMediaObjects() {
    if (loadOperation_) loadOperation_->cancel();
    setLoaded(false);
    setError(nullptr);
    const std::string token = startTask();
    const VideoAuthorization access = videos_ ? videos_->authorizationStatus() : VideoAuthorization::Denied;
    struct Result {
        std::vector<VideoAsset> assets;
        ObjectList objects;
        bool denied = false;
    };
    auto result = std::make_shared<Result>();
    auto operation =
        make<Operation>([result, access, videos = videos_, library = library_, type = type_, subType = subType_,
                         ascending = ascending_, source = WeakRef<QUCMediaSource>(this->source())](Operation& op) {
            if (access == VideoAuthorization::Restricted || access == VideoAuthorization::Denied) {
                result->denied = true;
                return;
            }
            if (op.isCancelled()) return;
            result->assets = videos->fetchAssets(type, subType, ascending);
            Ref<QUCMediaSource> owner = source.lock();
            for (const VideoAsset& asset : result->assets) {
                if (op.isCancelled()) return;
                result->objects.push_back(make<QUTPhotosMediaObject>(asset, owner.get()));
            }
        });
    // Runs on the main loop for every load, one cancelled before it started included.
    operation->setCompletionBlock(
        [weak = WeakRef<QUTPhotosAssetCollectionGroup>(this), op = WeakRef<Operation>(operation), result, token] {
            Ref<QUTPhotosAssetCollectionGroup> self = weak.lock();
            if (!self) return;
            Ref<Operation> done = op.lock();
            if (done && !done->isCancelled()) {
                if (result->denied) {
                    self->setError(VideoLibrary::authorizationDeniedError());
                } else {
                    self->setMediaObjects(std::move(result->objects));
                    self->fetchResult_ = std::move(result->assets);
                    self->setLoaded(true);
                    if (!self->changes_)
                        self->changes_ = NotificationCenter::defaultCenter().addObserver(
                            kMusicLibraryDidChangeNotification, nullptr,
                            [raw = self.get()](const Notification&) { raw->photoLibraryDidChange(); });
                }
            }
            self->finishTask(token);
        });
    loadOperation_ = operation;
    queue().addOperation(operation);
}

void QUTPhotosAssetCollectionGroup::photoLibraryDidChange() {
    if (!videos_ || isLoading()) return;
    VideoChangeDetails details = videos_->changeDetails(fetchResult_, type_, subType_, ascending_);
    if (!details.hasChanges()) return;
    // Insertions and removals are applied whenever there are any, also when
    // they balance out or come with modified videos; a change that only
    // modifies videos leaves the objects as they are.
    if (details.removedIndexes.empty() && details.insertedIndexes.empty()) {
        fetchResult_ = std::move(details.after);
        return;
    }
    if (!details.hasIncrementalChanges) {
        loadMediaObjects();
        return;
    }
    const std::size_t count = mediaObjects_ ? mediaObjects_->size() : 0;
    const bool removable = details.removedIndexes.empty() || details.removedIndexes.back() < count;
    const std::size_t remaining = count - (removable ? details.removedIndexes.size() : 0);
    bool insertable = true;
    for (std::size_t i = 0; i < details.insertedIndexes.size(); ++i)
        insertable &= details.insertedIndexes[i] < details.after.size() && details.insertedIndexes[i] <= remaining + i;
    if (!removable || !insertable) {
        log("Failed to update photos mediaObjects: %s", "change indexes outside the objects");
        loadMediaObjects();
        return;
    }
    if (!details.removedIndexes.empty()) removeMediaObjectsAtIndexes(details.removedIndexes);
    if (!details.insertedIndexes.empty()) {
        ObjectList inserted;
        for (std::size_t index : details.insertedIndexes)
            inserted.push_back(make<QUTPhotosMediaObject>(details.after[index], source().get()));
        insertMediaObjects(inserted, details.insertedIndexes);
    }
    fetchResult_ = std::move(details.after);
}

}  // namespace mixlo
