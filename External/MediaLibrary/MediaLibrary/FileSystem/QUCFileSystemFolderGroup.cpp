// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemFolderGroup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "External/MediaLibrary/MediaLibrary/FileSystem/FileSystemKeys.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemSource.h"
#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "platform/media/FileWatcher.h"
#include "platform/media/MediaText.h"
#include "platform/media/MediaTypes.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCFileSystemFolderGroup, QUCMutableMediaGroup) {
    using G = QUCFileSystemFolderGroup;
    builder.property("folderURL", &G::folderURL)
        .property("loadingMediaGroups", &G::isLoadingMediaGroups)
        .property("loadingMediaObjects", &G::isLoadingMediaObjects);
}

namespace {

std::optional<std::string> resolvedPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer)) return std::nullopt;
    return std::string(buffer);
}

// True when `path` is `ancestor` or lies below it (whole components only).
bool isAtOrBelow(const std::string& path, const std::string& ancestor) {
    if (path == ancestor) return true;
    const std::string prefix = ancestor.ends_with('/') ? ancestor : ancestor + "/";
    return path.starts_with(prefix);
}

std::string parentOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The visible entries of a folder (after resolving its links); none when it cannot be listed.
std::vector<std::string> visibleEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

QUCFileSystemFolderGroup::QUCFileSystemFolderGroup(const Url& folderURL, QUCFileSystemFolderGroup* parent,
                                                   QUCFileSystemSource* source)
    : QUCMutableMediaGroup(source), folderURL_(folderURLFor(folderURL)) {
    setIdentifier(folderURL_.string);
    setTypeIdentifier(kQUCFileSystemFolderGroupType);
    setParent(parent);
    setName(folderName(folderURL_));
    struct stat info {};
    setAvailable(::stat(folderPath().c_str(), &info) == 0 && S_ISDIR(info.st_mode));
    // Notices come on the watcher's thread and are handled on the main one.
    watchToken_ = FileWatcher::shared().subscribe(
        folderPath(), false, [weak = WeakRef<QUCFileSystemFolderGroup>(this)](const std::string& path, std::uint32_t) {
            RunLoop::main().dispatchAsync([weak, url = Url::fileURL(path)] {
                if (Ref<QUCFileSystemFolderGroup> self = weak.lock()) self->presentedSubitemDidChangeAtURL(url);
            });
        });
    if (source && source->rollupMediaObjectsIntoParentGroups()) {
        loadMediaGroups();
        childChanges_ = NotificationCenter::defaultCenter().addObserver(
            kQUCMediaGroupMediaObjectsDidChangeNotification, nullptr,
            [this](const Notification& n) { mediaGroupMediaObjectsDidChange(n); });
        loadMediaObjects();
    }
}

QUCFileSystemFolderGroup::~QUCFileSystemFolderGroup() {
    if (watchToken_) FileWatcher::shared().unsubscribe(watchToken_);
    if (childGroupsLoadOperation_) childGroupsLoadOperation_->cancel();
    if (mediaObjectsLoadOperation_) mediaObjectsLoadOperation_->cancel();
    if (Ref<QUCFileSystemSource> owner = fileSystemSource())
        for (const auto& [url, object] : byURL_) owner->unregisterMediaObject(*object);
}

OperationQueue& QUCFileSystemFolderGroup::queue() {
    struct FolderQueue : OperationQueue {
        FolderQueue() : OperationQueue(5) {}
    };
    return SharedInstance<FolderQueue>::get();
}

Url QUCFileSystemFolderGroup::folderURLFor(const Url& url) {
    Url folder = url.isFileURL() ? url : Url::fileURL(url.string);
    if (!folder.string.ends_with('/')) folder.string += '/';
    return folder;
}

std::string QUCFileSystemFolderGroup::folderName(const Url& folderURL) {
    std::string path = folderURL.path();
    while (path.size() > 1 && path.ends_with('/')) path.pop_back();
    const std::string component = displayText(path.substr(path.rfind('/') + 1));
    if (component.ends_with(".localized")) {
        std::string entry = localizedString(component);
        if (!entry.ends_with(".localized")) return entry;
    }
    return displayText(localizedFolderName(path));
}

std::string QUCFileSystemFolderGroup::folderPath() const {
    std::string path = folderURL_.path();
    while (path.size() > 1 && path.ends_with('/')) path.pop_back();
    return path;
}

Ref<QUCFileSystemSource> QUCFileSystemFolderGroup::fileSystemSource() const {
    return Ref<QUCFileSystemSource>(dynamic_cast<QUCFileSystemSource*>(source().get()));
}

std::optional<QUCMediaGroup::GroupList> QUCFileSystemFolderGroup::childGroups() {
    if (!childGroups_ && !loadingMediaGroups_) loadMediaGroups();
    return childGroups_;
}

std::optional<QUCMediaGroup::ObjectList> QUCFileSystemFolderGroup::mediaObjects() {
    if (!mediaObjects_ && !loadingMediaObjects_) loadMediaObjects();
    Ref<QUCFileSystemSource> owner = fileSystemSource();
    if (!owner || !owner->rollupMediaObjectsIntoParentGroups()) return mediaObjects_;
    ObjectList all = mediaObjects_.value_or(ObjectList{});
    for (const auto& child : childGroups_.value_or(GroupList{})) {
        auto below = child->mediaObjects();
        if (below) all.insert(all.end(), below->begin(), below->end());
    }
    return all;
}

bool QUCFileSystemFolderGroup::containsMediaObject(const QUCMediaObject& object) const {
    if (QUCMutableMediaGroup::containsMediaObject(object)) return true;
    Ref<QUCFileSystemSource> owner = fileSystemSource();
    if (!owner || !owner->rollupMediaObjectsIntoParentGroups()) return false;
    for (const auto& child : childGroups_.value_or(GroupList{}))
        if (child->containsMediaObject(object)) return true;
    return false;
}

void QUCFileSystemFolderGroup::loadMediaGroups() {
    setAndNotify(loadingMediaGroups_, true, "loadingMediaGroups");
    auto operation =
        make<Operation>([weak = WeakRef<QUCFileSystemFolderGroup>(this), folder = folderPath()](Operation& op) {
            std::vector<std::string> subfolders;  // unresolved paths
            std::optional<std::string> self = resolvedPath(folder);
            for (const std::string& name : visibleEntries(self.value_or(folder))) {
                const std::string entry = folder + "/" + name;
                std::optional<std::string> target = resolvedPath(entry);
                std::optional<TypeIdentifier> type = target ? typeIdentifierAtPath(*target) : std::nullopt;
                if (!target || !type) {
                    log("[%s] Failed to get file type %s", escapeForLog(entry), "(unreadable)");
                    continue;
                }
                // A link to this folder or to one of its ancestors would list itself forever.
                if (self && isAtOrBelow(*self, *target)) continue;
                if (type->identifier == "public.folder") subfolders.push_back(entry);
            }
            RunLoop::main().dispatchAsync([weak, op = Ref<Operation>(&op), subfolders = std::move(subfolders)] {
                Ref<QUCFileSystemFolderGroup> group = weak.lock();
                if (!group || op->isCancelled()) return;
                GroupList children;
                Ref<QUCFileSystemSource> owner = group->fileSystemSource();
                for (const std::string& path : subfolders)
                    children.push_back(make<QUCFileSystemFolderGroup>(Url::fileURL(path), group.get(), owner.get()));
                group->setChildGroups(std::move(children));
                group->childGroupsLoadOperation_ = nullptr;
                group->setAndNotify(group->loadingMediaGroups_, false, "loadingMediaGroups");
            });
        });
    childGroupsLoadOperation_ = operation;
    queue().addOperation(operation);
}

void QUCFileSystemFolderGroup::loadMediaObjects() {
    setAndNotify(loadingMediaObjects_, true, "loadingMediaObjects");
    Ref<QUCFileSystemSource> owner = fileSystemSource();
    std::set<std::string> allowed = owner ? owner->allowedContentTypes() : std::set<std::string>{};
    auto operation = make<Operation>([weak = WeakRef<QUCFileSystemFolderGroup>(this), folder = folderPath(),
                                      allowed = std::move(allowed)](Operation& op) {
        std::vector<std::pair<std::string, std::string>> files;  // entry path, resolved path
        std::optional<std::string> self = resolvedPath(folder);
        for (const std::string& name : visibleEntries(self.value_or(folder))) {
            const std::string entry = folder + "/" + name;
            std::optional<std::string> target = resolvedPath(entry);
            struct stat info {};
            if (!target || ::stat(target->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
            if (allowed.count(typeIdentifierForFileName(*target).identifier)) files.emplace_back(entry, *target);
        }
        RunLoop::main().dispatchAsync([weak, op = Ref<Operation>(&op), files = std::move(files)] {
            Ref<QUCFileSystemFolderGroup> group = weak.lock();
            if (!group) return;
            if (!op->isCancelled()) {
                Ref<QUCFileSystemSource> owner = group->fileSystemSource();
                ObjectList objects;
                std::vector<std::pair<std::string, Ref<QUCFileSystemMediaObject>>> mapped;
                for (const auto& [entry, target] : files) {
                    auto object = make<QUCFileSystemMediaObject>(Url::fileURL(target), owner.get());
                    objects.push_back(object);
                    mapped.emplace_back(Url::fileURL(entry).string, object);
                }
                group->setMediaObjects(std::move(objects));
                for (const auto& [entryURL, object] : mapped) {
                    group->byURL_[entryURL] = object;
                    if (owner) owner->registerMediaObject(object);
                }
            }
            group->mediaObjectsLoadOperation_ = nullptr;
            group->setAndNotify(group->loadingMediaObjects_, false, "loadingMediaObjects");
        });
    });
    mediaObjectsLoadOperation_ = operation;
    queue().addOperation(operation);
}

void QUCFileSystemFolderGroup::mediaGroupMediaObjectsDidChange(const Notification& notification) {
    auto* child = dynamic_cast<QUCMediaGroup*>(notification.object);
    if (!child || !childGroups_) return;
    const bool direct = std::any_of(childGroups_->begin(), childGroups_->end(),
                                    [&](const Ref<QUCMediaGroup>& g) { return g.get() == child; });
    if (!direct) return;
    willChangeValueForKey("mediaObjects");
    didChangeValueForKey("mediaObjects");
}

bool QUCFileSystemFolderGroup::hasChildFolder(const std::string& folderURL) const {
    for (const auto& child : childGroups_.value_or(GroupList{}))
        if (auto* folder = dynamic_cast<QUCFileSystemFolderGroup*>(child.get()))
            if (folder->folderURL().string == folderURL) return true;
    return false;
}

void QUCFileSystemFolderGroup::addFileObject(const std::string& entryURL, const Ref<QUCFileSystemMediaObject>& object) {
    addMediaObject(object);
    byURL_[entryURL] = object;
    if (Ref<QUCFileSystemSource> owner = fileSystemSource()) owner->registerMediaObject(object);
}

void QUCFileSystemFolderGroup::presentedSubitemDidChangeAtURL(const Url& url) {
    const std::string path = url.path();
    const bool direct = parentOf(path) == folderPath();
    Ref<QUCFileSystemSource> owner = fileSystemSource();
    std::optional<TypeIdentifier> type = typeIdentifierAtPath(path);
    if (type && type->identifier == "public.folder") {
        // A notice may repeat for a folder already listed: it is listed once.
        const Url child = folderURLFor(url);
        if (direct && !hasChildFolder(child.string))
            addChildGroup(make<QUCFileSystemFolderGroup>(child, this, owner.get()));
        return;
    }
    if (type) {
        if (!owner || !owner->allowedContentTypes().count(type->identifier)) return;
        if (!direct || !mediaObjects_ || loadingMediaObjects_ || byURL_.count(url.string)) return;
        const std::string target = resolvedPath(path).value_or(path);
        addFileObject(url.string, make<QUCFileSystemMediaObject>(Url::fileURL(target), owner.get()));
        return;
    }
    // Gone: a listed file, or a subfolder.
    if (auto it = byURL_.find(url.string); it != byURL_.end()) {
        Ref<QUCFileSystemMediaObject> object = it->second;
        removeMediaObject(object);
        byURL_.erase(it);
        if (owner) owner->unregisterMediaObject(*object);
        return;
    }
    const std::string folder = folderURLFor(url).string;
    for (const auto& child : childGroups_.value_or(GroupList{})) {
        auto* sub = dynamic_cast<QUCFileSystemFolderGroup*>(child.get());
        if (!sub || sub->folderURL().string != folder) continue;
        if (owner && owner->rollupMediaObjectsIntoParentGroups())
            removeMediaObjects(sub->mediaObjects().value_or(ObjectList{}));
        removeChildGroup(sub);
    }
}

}  // namespace mixlo
