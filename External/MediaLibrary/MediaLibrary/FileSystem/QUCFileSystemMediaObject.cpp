// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "External/MediaLibrary/MediaLibrary/FileSystem/FileSystemKeys.h"
#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaSource.h"
#include "platform/media/FileBookmark.h"
#include "platform/media/MediaFileReader.h"
#include "platform/media/MediaImages.h"
#include "platform/media/MediaText.h"
#include "platform/media/MediaTypes.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCFileSystemMediaObject, QUCMediaObject) {
    builder.property("loadingAttributes", &QUCFileSystemMediaObject::isLoadingAttributes);
}

namespace {

// What a load reads off the main thread, applied there in one step.
struct FileReading {
    std::string title;
    std::optional<Date> modified;
    Dictionary attributes;
};

Date dateOf(const struct statx_timestamp& t) { return Date{double(t.tv_sec) + t.tv_nsec / 1e9}; }

FileReading readFile(const std::string& path, const std::string& contentType) {
    FileReading out;
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_MTIME | STATX_BTIME, &info) == 0) {
        if (info.stx_mask & STATX_BTIME)
            out.attributes.set(kQUCMediaObjectCreatedDateAttribute, Value(dateOf(info.stx_btime)));
        out.modified = dateOf(info.stx_mtime);
    }
    MediaFileInfo media;
    std::string reason;
    const bool readable = readMediaFile(path, &media, &reason);
    auto setText = [&](const char* key, const std::string& text) {
        if (!text.empty()) out.attributes.set(key, Value(text));
    };
    setText(kQUCMediaObjectArtistAttribute, media.artist);
    setText(kQUCMediaObjectAlbumAttribute, media.album);
    setText(kQUCMediaObjectGenreAttribute, media.genre);
    setText(kQUCMediaObjectCommentsAttribute, media.comments);
    if (readable) out.attributes.set(kQUCMediaObjectDurationAttribute, Value(media.duration));
    auto dot = contentType.rfind('.');
    std::string kind = dot == std::string::npos ? contentType : contentType.substr(dot + 1);
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    out.attributes.set(kQUCMediaObjectKindAttribute, Value(kind));
    if (media.hasAudio && media.sampleRate > 0)
        out.attributes.set(kQUCMediaObjectSampleRateAttribute, Value(double(media.sampleRate)));
    if (media.hasAudio && media.bitRate > 0)
        out.attributes.set(kQUCMediaObjectBitRateAttribute, Value(double(media.bitRate) / 1000.0));
    out.title = media.title.empty() ? displayText(fileStem(path)) : media.title;
    return out;
}

}  // namespace

QUCFileSystemMediaObject::QUCFileSystemMediaObject(const Url& fileURL, QUCMediaSource* source) {
    setMediaSource(source);
    setURL(fileURL);
    std::optional<TypeIdentifier> type = typeIdentifierAtPath(fileURL.path());
    if (type) setContentType(type->identifier);
}

QUCFileSystemMediaObject::~QUCFileSystemMediaObject() {
    if (loadOperation_) loadOperation_->cancel();
}

void QUCFileSystemMediaObject::setURL(const Url& url) {
    QUCMediaObject::setURL(url);
    setIdentifier(url.string);
}

OperationQueue& QUCFileSystemMediaObject::queue() {
    struct AttributeQueue : OperationQueue {
        AttributeQueue() : OperationQueue(5) {}
    };
    return SharedInstance<AttributeQueue>::get();
}

Ref<QUCFileSystemMediaObject> QUCFileSystemMediaObject::fileSystemMediaObjectFromURLBookmarkData(
    const std::optional<Data>& bookmark, MusicLibrary* library) {
    if (!bookmark) return nullptr;
    if (!library) library = MusicLibrary::defaultLibrary().get();
    Ref<Error> error;
    bool moved = false;
    std::optional<std::string> path =
        FileBookmark::resolve(*bookmark, library ? &library->index() : nullptr, &moved, &error);
    if (path) return make<QUCFileSystemMediaObject>(Url::fileURL(*path), nullptr);
    Ref<Error> ignored;
    std::string recorded = FileBookmark::recordedPath(*bookmark, &ignored).value_or("");
    log("Failed to resolve QUCFileSystemMediaObject bookmark [%s]: %@", escapeForLog(recorded), error);
    return nullptr;
}

std::optional<Dictionary> QUCFileSystemMediaObject::attributes() {
    std::optional<Dictionary> stored = QUCMediaObject::attributes();
    if (!stored && !loadingAttributes_) loadAttributes();
    return stored;
}

void QUCFileSystemMediaObject::setAttributes(Dictionary attributes) {
    QUCMediaObject::setAttributes(std::move(attributes));
    NotificationCenter::defaultCenter().post(kQUCMediaObjectAttributesDidChangeNotification, this);
}

void QUCFileSystemMediaObject::loadAttributes() {
    setAndNotify(loadingAttributes_, true, "loadingAttributes");
    std::optional<Url> url = URL();
    auto operation = make<Operation>([weak = WeakRef<QUCFileSystemMediaObject>(this), path = url ? url->path() : "",
                                      type = contentType()](Operation& op) {
        FileReading reading = readFile(path, type);
        RunLoop::main().dispatchAsync([weak, op = Ref<Operation>(&op), reading = std::move(reading)]() mutable {
            Ref<QUCFileSystemMediaObject> self = weak.lock();
            if (!self || op->isCancelled()) return;
            self->setName(reading.title);
            self->setModificationDate(reading.modified);
            self->setAttributes(std::move(reading.attributes));
            self->loadOperation_ = nullptr;
            self->setAndNotify(self->loadingAttributes_, false, "loadingAttributes");
        });
    });
    loadOperation_ = operation;
    queue().addOperation(operation);
}

Ref<Image> QUCFileSystemMediaObject::artworkImage() {
    std::optional<Url> url = URL();
    if (!url) return nullptr;
    std::vector<std::uint8_t> bytes = readEmbeddedArtwork(url->path());
    if (bytes.empty()) return nullptr;
    Ref<Error> error;
    Ref<Image> image = decodeArtwork(bytes, 0, 0, ImageScaling::Fit, &error);
    return error ? nullptr : image;
}

}  // namespace mixlo
