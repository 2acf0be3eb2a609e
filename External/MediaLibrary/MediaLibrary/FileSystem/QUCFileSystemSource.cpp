// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemSource.h"

#include <algorithm>
#include <thread>

#include "External/MediaLibrary/MediaLibrary/FileSystem/FileSystemKeys.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemFolderGroup.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupChildMediaGroupsPresentation.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCFileSystemSource, QUCMediaSource) {
    builder.property("rootMediaGroup", [](QUCFileSystemSource& s) { return Value(s.rootMediaGroup()); })
        .property("rollupMediaObjectsIntoParentGroups", &QUCFileSystemSource::rollupMediaObjectsIntoParentGroups);
}

QUCFileSystemSource::QUCFileSystemSource(std::set<std::string> allowedContentTypes, bool rollup,
                                         Ref<MusicLibrary> searchLibrary)
    : allowedContentTypes_(std::move(allowedContentTypes)), rollup_(rollup), searchLibrary_(std::move(searchLibrary)) {
    rootMediaGroup_ = make<QUCMutableMediaGroup>(this);
    rootMediaGroup_->setTypeIdentifier(kQUCFileSystemRootGroupType);
    rootMediaGroup_->setPresentationClass(&QUCMediaGroupChildMediaGroupsPresentation::staticClassInfo());
}

OperationQueue& QUCFileSystemSource::queue() {
    struct FileSearchQueue : OperationQueue {
        FileSearchQueue() : OperationQueue(static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))) {}
    };
    return SharedInstance<FileSearchQueue>::get();
}

Dictionary QUCFileSystemSource::groups() const {
    return Dictionary{{kQUCFileSystemRootGroupType, Value(rootMediaGroup_)}};
}

std::vector<Ref<QUCMediaGroup>> QUCFileSystemSource::roots() {
    return rootMediaGroup_->childGroups().value_or(QUCMediaGroup::GroupList{});
}

Ref<QUCFileSystemFolderGroup> QUCFileSystemSource::addRootFolderURL(const Url& folderURL) {
    auto group = make<QUCFileSystemFolderGroup>(folderURL, nullptr, this);
    auto list = roots();
    Ref<QUCMediaGroup> existing = rootMediaGroup_->childGroupWithIdentifier(group->identifier());
    auto at = std::find_if(list.begin(), list.end(), [&](const Ref<QUCMediaGroup>& g) { return g == existing; });
    if (existing && at != list.end())
        *at = group;
    else
        list.push_back(group);
    rootMediaGroup_->setChildGroups(std::move(list));
    return group;
}

void QUCFileSystemSource::removeRootFolderURL(const Url& folderURL) {
    const std::string identifier = QUCFileSystemFolderGroup::folderURLFor(folderURL).string;
    Ref<QUCMediaGroup> existing = rootMediaGroup_->childGroupWithIdentifier(identifier);
    if (!existing) return;
    auto list = roots();
    std::erase(list, existing);
    rootMediaGroup_->setChildGroups(std::move(list));
}

void QUCFileSystemSource::moveRootFolderURLs(const std::vector<Url>& folderURLs, long index) {
    auto list = roots();
    std::vector<Ref<QUCMediaGroup>> moved;
    for (const Url& url : folderURLs) {
        const std::string identifier = QUCFileSystemFolderGroup::folderURLFor(url).string;
        auto at = std::find_if(list.begin(), list.end(),
                               [&](const Ref<QUCMediaGroup>& g) { return g->identifier() == identifier; });
        if (at == list.end()) continue;
        moved.push_back(*at);
        list.erase(at);
    }
    const bool inside = index >= 0 && static_cast<std::size_t>(index) <= list.size();
    list.insert(inside ? list.begin() + index : list.end(), moved.begin(), moved.end());
    rootMediaGroup_->setChildGroups(std::move(list));
}

void QUCFileSystemSource::removeAllRootFolderURLs() {
    rootMediaGroup_->removeAllChildGroups();
    byURL_.clear();
}

Ref<QUCMediaObject> QUCFileSystemSource::mediaObjectForIdentifier(std::string_view identifier) {
    auto it = byURL_.find(std::string(identifier));
    return it == byURL_.end() ? nullptr : it->second;
}

void QUCFileSystemSource::registerMediaObject(const Ref<QUCFileSystemMediaObject>& object) {
    if (object && object->URL()) byURL_[object->URL()->string] = object;
}

void QUCFileSystemSource::unregisterMediaObject(const QUCFileSystemMediaObject& object) {
    if (object.URL()) byURL_.erase(object.URL()->string);
}

void QUCFileSystemSource::searchMediaObjects(const std::string& text, SearchProgressBlock progressBlock) {
    if (searchOperation_) searchOperation_->cancel();
    std::vector<Url> scopes;
    for (const auto& group : roots())
        if (auto* folder = dynamic_cast<QUCFileSystemFolderGroup*>(group.get())) scopes.push_back(folder->folderURL());
    auto operation =
        make<QUCFileSystemFileSearchOperation>(std::move(scopes), allowedContentTypes_, text, this, searchLibrary_);
    operation->setFirstPageBlock([text, block = progressBlock](Ref<QUCMediaObjectSearchResultsGroup> page) {
        if (block) block(text, false, nullptr, page);
    });
    operation->setCompletionBlock(
        [weak = WeakRef<QUCFileSystemFileSearchOperation>(operation), text, block = std::move(progressBlock)] {
            Ref<QUCFileSystemFileSearchOperation> done = weak.lock();
            if (!done || done->isCancelled() || !block) return;
            block(text, true, nullptr, done->searchResults());
        });
    searchOperation_ = operation;
    queue().addOperation(operation);
}

}  // namespace mixlo
