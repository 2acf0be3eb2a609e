// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemFileSearchOperation.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaSource.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMutableMediaGroup.h"

namespace mixlo {

class QUCFileSystemFolderGroup;

// Folders of the file system as a source: each root folder is a folder
// group under one root group; files of the allowed types (exact
// identifiers) are listed, with roll-up every folder lists its whole subtree.
// Searches go through the media index. Main thread.
class QUCFileSystemSource : public QUCMediaSource {
    MIXLO_OBJECT(QUCFileSystemSource)
public:
    QUCFileSystemSource(std::set<std::string> allowedContentTypes, bool rollupMediaObjectsIntoParentGroups,
                        Ref<MusicLibrary> searchLibrary = nullptr);

    // Searches, as wide as the machine.
    static OperationQueue& queue();

    const std::set<std::string>& allowedContentTypes() const { return allowedContentTypes_; }
    bool rollupMediaObjectsIntoParentGroups() const { return rollup_; }
    Ref<QUCMutableMediaGroup> rootMediaGroup() const { return rootMediaGroup_; }
    Dictionary groups() const override;

    Ref<QUCFileSystemFolderGroup> addRootFolderURL(const Url& folderURL);
    void removeRootFolderURL(const Url& folderURL);
    // Moves the matching root groups together to `index`, or to the end when
    // it is outside 0 ... the count of the others.
    void moveRootFolderURLs(const std::vector<Url>& folderURLs, long index);
    void removeAllRootFolderURLs();

    Ref<QUCMediaObject> mediaObjectForIdentifier(std::string_view identifier) override;
    void registerMediaObject(const Ref<QUCFileSystemMediaObject>& object);
    void unregisterMediaObject(const QUCFileSystemMediaObject& object);
    const std::map<std::string, Ref<QUCFileSystemMediaObject>>& mediaObjectsMappedByURL() const { return byURL_; }

    // Cancels the running search and starts one over the root folders; the
    // block gets (text, true, nil, results) on the main thread unless the
    // search was cancelled, and before that (text, false, nil, first page)
    // when the first page of hits is not the whole list.
    void searchMediaObjects(const std::string& text, SearchProgressBlock progressBlock) override;
    Ref<QUCFileSystemFileSearchOperation> searchOperation() const { return searchOperation_; }

private:
    std::vector<Ref<QUCMediaGroup>> roots();

    std::set<std::string> allowedContentTypes_;
    bool rollup_;
    Ref<MusicLibrary> searchLibrary_;
    Ref<QUCMutableMediaGroup> rootMediaGroup_;
    std::map<std::string, Ref<QUCFileSystemMediaObject>> byURL_;
    Ref<QUCFileSystemFileSearchOperation> searchOperation_;
};

}  // namespace mixlo
