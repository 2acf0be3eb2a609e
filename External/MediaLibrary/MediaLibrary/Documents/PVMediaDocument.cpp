// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Documents/PVMediaDocument.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cmath>
#include <thread>

#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "platform/media/FileBookmark.h"
#include "platform/media/FileWatcher.h"
#include "platform/media/MediaFileReader.h"
#include "platform/media/MediaImages.h"
#include "platform/media/MediaText.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaDocument, Object) {
    using D = PVMediaDocument;
    builder.property("URL", &D::URL)
        .property("status", &D::status)
        .property("error", [](D& d) { return Value(d.error()); })
        .property("name", &D::name)
        .property("artist", &D::artist)
        .property("artworkImage", [](D& d) { return Value(d.artworkImage()); })
        .property("smallArtworkImage", [](D& d) { return Value(d.smallArtworkImage()); })
        .property("duration", &D::duration)
        .property("fileSize", &D::fileSize)
        .property("bpm", [](D& d) { return d.bpm(); })
        .property("key", [](D& d) { return d.key(); });
}

// What one read of the file found, applied on the main thread in one step.
struct PVMediaDocument::Metadata {
    std::optional<std::int64_t> fileSize;
    std::uint64_t device = 0, inode = 0;
    bool readable = false;
    std::string name, artist;
    Ref<Image> artwork;
    std::int64_t duration = 0;
};

namespace {

bool isReachable(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

PVMediaDocument::PVMediaDocument(const Url& fileURL) : url_(fileURL) {
    struct stat info {};
    if (::stat(url_.path().c_str(), &info) == 0) {
        device_ = info.st_dev;
        inode_ = info.st_ino;
    }
    updateStatus();
    followFolder();
}

PVMediaDocument::~PVMediaDocument() {
    if (watchToken_) FileWatcher::shared().unsubscribe(watchToken_);
    if (downloadOperation_) downloadOperation_->cancel();
    if (metadataOperation_) metadataOperation_->cancel();
}

OperationQueue& PVMediaDocument::sharedQueue() {
    struct DocumentQueue : OperationQueue {
        DocumentQueue() : OperationQueue(static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))) {}
    };
    return SharedInstance<DocumentQueue>::get();
}

Ref<PVMediaDocument> PVMediaDocument::documentWithURLBookmarkData(const Data& bookmark) {
    Ref<Error> error;
    bool moved = false;
    std::optional<std::string> path = FileBookmark::resolve(bookmark, nullptr, &moved, &error);
    if (!path) {
        log("%s [Line %d] Failed to resolve URL bookmark data: %@", "PVMediaDocument", __LINE__, error);
        return nullptr;
    }
    return make<PVMediaDocument>(Url::fileURL(*path));
}

Ref<PVMediaDocument> PVMediaDocument::documentWithArchive(const Dictionary& archive) {
    const Value* bookmark = archive.find("urlBookmarkData");
    if (!bookmark || bookmark->kind() != Value::Kind::Data) return nullptr;
    Ref<PVMediaDocument> document = documentWithURLBookmarkData(bookmark->dataValue());
    if (!document) return nullptr;
    document->setAndNotify(document->name_, archive.get("name").stringValue(), "name");
    document->setAndNotify(document->artist_, archive.get("artist").stringValue(), "artist");
    document->setAndNotify(document->duration_, archive.get("duration").int64Value(), "duration");
    document->setAndNotify(document->fileSize_, archive.get("fileSize").int64Value(), "fileSize");
    return document;
}

Dictionary PVMediaDocument::archive() const {
    Ref<Error> error;
    std::optional<Data> bookmark = FileBookmark::create(url_.path(), &error);
    if (!bookmark) {
        log("%s [Line %d] Failed to get bookmark for %s: %@", "PVMediaDocument", __LINE__, escapeForLog(url_.path()),
            error);
        return {};
    }
    return Dictionary{{"urlBookmarkData", Value(std::move(*bookmark))},
                      {"name", Value(name_)},
                      {"artist", Value(artist_)},
                      {"duration", Value(duration_)},
                      {"fileSize", Value(fileSize_)}};
}

Value PVMediaDocument::bpm() {
    Ref<PVMediaObjectExtendedInfoDataSource> provider = PVMediaObjectExtendedInfoDataSource::sharedDataSource();
    return provider ? provider->bpmForMediaObject(*this) : Value();
}

Value PVMediaDocument::key() {
    Ref<PVMediaObjectExtendedInfoDataSource> provider = PVMediaObjectExtendedInfoDataSource::sharedDataSource();
    return provider ? provider->keyForMediaObject(*this) : Value();
}

// Reads the file where it is: nothing is copied.
PVMediaDocument::Metadata PVMediaDocument::readMetadata(const std::string& path) {
    Metadata out;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        out.fileSize = info.st_size;
        out.device = info.st_dev;
        out.inode = info.st_ino;
    }
    if (!isReachable(path)) return out;
    out.readable = true;
    MediaFileInfo media;
    std::string reason;
    const bool opened = readMediaFile(path, &media, &reason);
    out.name = media.title.empty() ? displayText(fileStem(path)) : media.title;
    out.artist = media.artist;
    out.duration = opened && std::isfinite(media.duration) ? static_cast<std::int64_t>(media.duration) : 0;
    std::vector<std::uint8_t> bytes = readEmbeddedArtwork(path);
    if (!bytes.empty()) {
        Ref<Error> error;
        Ref<Image> image = decodeArtwork(bytes, 0, 0, ImageScaling::Fit, &error);
        if (!error) out.artwork = image;
    }
    return out;
}

void PVMediaDocument::apply(const Metadata& metadata) {
    if (metadata.fileSize) setAndNotify(fileSize_, *metadata.fileSize, "fileSize");
    if (metadata.inode) {
        device_ = metadata.device;
        inode_ = metadata.inode;
    }
    if (!metadata.readable) return;
    setAndNotify(name_, metadata.name, "name");
    setAndNotify(artist_, metadata.artist, "artist");
    setAndNotify(artworkImage_, metadata.artwork, "artworkImage");
    setAndNotify(smallArtworkImage_, metadata.artwork, "smallArtworkImage");
    setAndNotify(duration_, metadata.duration, "duration");
}

void PVMediaDocument::updateStatus() {
    const std::string path = url_.path();
    if (!isReachable(path)) {
        setStatus(NotOnDevice);
        apply(readMetadata(path));
        return;
    }
    auto operation = make<Operation>([weak = WeakRef<PVMediaDocument>(this), path](Operation& op) {
        if (op.isCancelled()) return;
        Metadata metadata = readMetadata(path);
        RunLoop::main().dispatchAsync([weak, op = Ref<Operation>(&op), metadata = std::move(metadata)] {
            Ref<PVMediaDocument> self = weak.lock();
            if (!self || op->isCancelled()) return;
            self->apply(metadata);
            self->setStatus(Ready);
        });
    });
    metadataOperation_ = operation;
    sharedQueue().addOperation(operation);
}

void PVMediaDocument::download() {
    if (downloadOperation_ && !downloadOperation_->isFinished()) return;
    auto operation = make<Operation>([weak = WeakRef<PVMediaDocument>(this)](Operation& op) {
        if (op.isCancelled()) return;
        RunLoop::main().dispatchAsync([weak, op = Ref<Operation>(&op)] {
            Ref<PVMediaDocument> self = weak.lock();
            if (!self || op->isCancelled()) return;
            // A local file is on the device as soon as it exists: the check that follows decides.
            self->setStatus(Downloading);
            self->updateStatus();
        });
    });
    downloadOperation_ = operation;
    sharedQueue().addOperation(operation);
}

bool PVMediaDocument::isEqual(const Object& other) const {
    if (&other == this) return true;
    auto* document = dynamic_cast<const PVMediaDocument*>(&other);
    return document && !url_.string.empty() && document->url_ == url_;
}

std::size_t PVMediaDocument::hash() const {
    return url_.string.empty() ? std::hash<const void*>{}(this) : std::hash<std::string>{}(url_.string);
}

void PVMediaDocument::followFolder() {
    watchToken_ = FileWatcher::shared().subscribe(
        folderOf(url_.path()), false, [weak = WeakRef<PVMediaDocument>(this)](const std::string& path, std::uint32_t) {
            RunLoop::main().dispatchAsync([weak, path] {
                if (Ref<PVMediaDocument> self = weak.lock()) self->itemChanged(path);
            });
        });
}

// On the main thread: a rename inside the folder keeps the file's inode.
void PVMediaDocument::itemChanged(const std::string& path) {
    const std::string current = url_.path();
    if (path != current || isReachable(current)) return;
    const std::string folder = folderOf(current);
    if (DIR* dir = ::opendir(folder.c_str())) {
        std::optional<std::string> renamed;
        while (dirent* entry = ::readdir(dir)) {
            const std::string candidate = folder + "/" + entry->d_name;
            struct stat info {};
            if (::lstat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_ino == inode_ &&
                info.st_dev == device_) {
                renamed = candidate;
                break;
            }
        }
        ::closedir(dir);
        if (renamed) {
            setURL(Url::fileURL(*renamed));
            return;
        }
    }
    setStatus(Failed);
}

}  // namespace mixlo
