// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMutableMediaGroup.h"
#include "platform/media/MusicLibrary.h"
#include "platform/media/VideoLibrary.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/OperationQueue.h"

namespace mixlo {

// The assets of one album of the videos library as a group: asks for
// access, loads one group at a time on the shared queue, and once loaded
// applies each library change against its kept fetch result, inserting and
// removing objects in place. Main thread.
class QUTPhotosAssetCollectionGroup : public QUCMutableMediaGroup {
    MIXLO_OBJECT(QUTPhotosAssetCollectionGroup)
public:
    // `library`: the default music library when null, whose index holds the
    // videos folder (`videosFolder`, the user's when empty).
    QUTPhotosAssetCollectionGroup(int type, int subType, bool ascending, QUCMediaSource* source,
                                  Ref<MusicLibrary> library = nullptr, std::string videosFolder = {});
    ~QUTPhotosAssetCollectionGroup() override;

    static OperationQueue& queue();

    int type() const { return type_; }
    int subType() const { return subType_; }
    const std::vector<VideoAsset>& fetchResult() const { return fetchResult_; }
    Ref<Operation> loadOperation() const { return loadOperation_; }
    bool hasRegisteredChangeObserver() const { return changes_ != nullptr; }
    // The library it reads, for tests to decide access; null without an index.
    VideoLibrary* videoLibrary() { return videos_.get(); }

    std::optional<ObjectList> mediaObjects() override;
    void loadMediaObjects();
    void photoLibraryDidChange();

private:
    int type_, subType_;
    bool ascending_;
    Ref<MusicLibrary> library_;
    std::shared_ptr<VideoLibrary> videos_;  // shared with a running load
    std::vector<VideoAsset> fetchResult_;
    Ref<Operation> loadOperation_;
    Ref<NotificationObserver> changes_;
};

}  // namespace mixlo
