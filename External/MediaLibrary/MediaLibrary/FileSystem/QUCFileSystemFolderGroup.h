// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>

#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMutableMediaGroup.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

class QUCFileSystemSource;

// One folder: its subfolders as child groups and its files of allowed types
// as media objects, each listed on the folder queue (5 at once) when first
// asked for, then kept current from the file watcher's notices. Without
// roll-up nothing is read until asked. Main thread.
class QUCFileSystemFolderGroup : public QUCMutableMediaGroup {
    MIXLO_OBJECT(QUCFileSystemFolderGroup)
public:
    // `folderURL` is kept with a trailing "/".
    QUCFileSystemFolderGroup(const Url& folderURL, QUCFileSystemFolderGroup* parent, QUCFileSystemSource* source);
    ~QUCFileSystemFolderGroup() override;

    static OperationQueue& queue();
    // The form folder URLs take here: a file URL ending in "/".
    static Url folderURLFor(const Url& url);

    const Url& folderURL() const { return folderURL_; }
    Ref<QUCFileSystemSource> fileSystemSource() const;
    // The folder's shown name: the string table's entry for a ".localized"
    // name when it has one, else the name without ".localized".
    static std::string folderName(const Url& folderURL);

    std::optional<GroupList> childGroups() override;
    std::optional<ObjectList> mediaObjects() override;
    bool containsMediaObject(const QUCMediaObject& object) const override;
    bool isLoadingMediaGroups() const { return loadingMediaGroups_; }
    bool isLoadingMediaObjects() const { return loadingMediaObjects_; }
    void loadMediaGroups();
    void loadMediaObjects();

    // A change of the item at `url` (inside the folder or below it).
    void presentedSubitemDidChangeAtURL(const Url& url);

private:
    void mediaGroupMediaObjectsDidChange(const Notification& notification);
    void addFileObject(const std::string& entryURL, const Ref<QUCFileSystemMediaObject>& object);
    bool hasChildFolder(const std::string& folderURL) const;
    std::string folderPath() const;  // without the trailing "/"

    Url folderURL_;
    std::map<std::string, Ref<QUCFileSystemMediaObject>> byURL_;  // by the URL of the entry in this folder
    Ref<Operation> childGroupsLoadOperation_, mediaObjectsLoadOperation_;
    bool loadingMediaGroups_ = false, loadingMediaObjects_ = false;
    int watchToken_ = 0;
    Ref<NotificationObserver> childChanges_;
};

}  // namespace mixlo
