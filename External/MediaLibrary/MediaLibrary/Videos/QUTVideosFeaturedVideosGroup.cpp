// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosFeaturedVideosGroup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "External/MediaLibrary/MediaLibrary/FileSystem/QUTBundledContentMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosFeaturedVideosGroupPresentation.h"
#include "External/MediaLibrary/MediaLibrary/Videos/VideosKeys.h"
#include "platform/media/MediaTypes.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUTVideosFeaturedVideosGroup, QUCMutableMediaGroup) {}

namespace {

OperationQueue& globalQueue() {
    struct GlobalQueue : OperationQueue {
        GlobalQueue() : OperationQueue(static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))) {}
    };
    return SharedInstance<GlobalQueue>::get();
}

// The movies under `folder`, depth first, names in order, hidden entries skipped.
void collectMovies(const std::string& folder, std::vector<std::string>& out, int depth = 0) {
    if (depth > 32) return;
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode))
            collectMovies(path, out, depth + 1);
        else if (S_ISREG(info.st_mode) && typeIdentifierForFileName(name).conformsToMovie)
            out.push_back(path);
    }
}

}  // namespace

QUTVideosFeaturedVideosGroup::QUTVideosFeaturedVideosGroup(QUCMediaSource* source) : QUCMutableMediaGroup(source) {
    setTypeIdentifier(kQUTFeaturedVideosGroupKey);
    setName(localizedString("Featured"));
    setPresentationClass(&QUTVideosFeaturedVideosGroupPresentation::staticClassInfo());
}

std::optional<QUCMediaGroup::ObjectList> QUTVideosFeaturedVideosGroup::mediaObjects() {
    if (!mediaObjects_ && !isLoading()) loadContent();
    return mediaObjects_;
}

void QUTVideosFeaturedVideosGroup::loadContent() {
    const std::string demo = resourcesFolder() + "/Demo Content.localized";
    struct stat info {};
    if (::stat(demo.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        loadMediaObjectsFromRootFolderURL(Url::fileURL(demo));
    else
        setMediaObjects(ObjectList{});
}

void QUTVideosFeaturedVideosGroup::loadMediaObjectsFromRootFolderURL(const Url& folderURL) {
    const std::string token = startTask();
    auto paths = std::make_shared<std::vector<std::string>>();
    auto operation = make<Operation>([paths, folder = folderURL.path()](Operation&) { collectMovies(folder, *paths); });
    operation->setCompletionBlock([weak = WeakRef<QUTVideosFeaturedVideosGroup>(this), paths, token] {
        Ref<QUTVideosFeaturedVideosGroup> self = weak.lock();
        if (!self) return;
        ObjectList objects;
        for (const std::string& path : *paths)
            objects.push_back(make<QUTBundledContentMediaObject>(Url::fileURL(path), self->source().get()));
        self->setMediaObjects(std::move(objects));
        self->setLoaded(true);
        self->finishTask(token);
    });
    globalQueue().addOperation(operation);
}

}  // namespace mixlo
