// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"

#include <thread>

#include "External/MediaLibrary/MediaLibrary/Model/MediaImageShapes.h"
#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaSource.h"
#include "platform/media/ImageCache.h"
#include "platform/media/MediaFileReader.h"
#include "platform/media/MediaImages.h"
#include "platform/media/MediaTypes.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {

// Where the resolved tempo and key are kept on an object.
constexpr const char* kBpmSlot = "QUCMediaObject.bpm";
constexpr const char* kKeySlot = "QUCMediaObject.key";

constexpr int kCropSide = 256;
constexpr int kSmallSide = 64;

// Thumbnails are made off the caller's thread, as wide as the machine.
OperationQueue& thumbnailQueue() {
    struct ThumbnailQueue : OperationQueue {
        ThumbnailQueue() : OperationQueue(static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))) {}
    };
    return SharedInstance<ThumbnailQueue>::get();
}

bool isEmpty(const Ref<Image>& image) { return !image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0; }

}  // namespace

MIXLO_DEFINE_CLASS(QUCMediaObject, Object) {
    using O = QUCMediaObject;
    builder.property("identifier", &O::identifier)
        .property("name", &O::name)
        .property("URL", [](O& o) { return o.URL() ? Value(*o.URL()) : Value(); })
        .property("contentType", &O::contentType)
        .property("fileSize", [](O& o) { return Value(static_cast<std::int64_t>(o.fileSize())); })
        .property("modificationDate",
                  [](O& o) { return o.modificationDate() ? Value(*o.modificationDate()) : Value(); })
        .property("attributes", [](O& o) { return o.attributes() ? Value(*o.attributes()) : Value(); })
        .property("artworkImage", [](O& o) { return Value(o.artworkImage()); })
        .property("thumbnailURL", [](O& o) { return o.thumbnailURL() ? Value(*o.thumbnailURL()) : Value(); })
        .property("mediaSource", [](O& o) { return Value(o.mediaSource()); })
        .property("available", &O::isAvailable)
        .property("artist", [](O& o) { return Value(o.artist()); })
        .dependsOn({"attributes"})
        .property("album", [](O& o) { return Value(o.album()); })
        .dependsOn({"attributes"})
        .property("genre", [](O& o) { return Value(o.genre()); })
        .dependsOn({"attributes"})
        .property("comments", [](O& o) { return Value(o.comments()); })
        .dependsOn({"attributes"})
        .property("kind", [](O& o) { return Value(o.kind()); })
        .dependsOn({"attributes"})
        .property("duration", [](O& o) { return o.duration(); })
        .dependsOn({"attributes"})
        .property("addedDate", [](O& o) { return o.addedDate(); })
        .dependsOn({"attributes"})
        .property("trackNumber", [](O& o) { return o.trackNumber(); })
        .dependsOn({"attributes"})
        .property("bitRate", [](O& o) { return o.bitRate(); })
        .dependsOn({"attributes"})
        .property("sampleRate", [](O& o) { return o.sampleRate(); })
        .dependsOn({"attributes"})
        .property("explicitContent", [](O& o) { return Value(o.explicitContent()); })
        .dependsOn({"attributes"})
        .property("bpm", [](O& o) { return o.bpm(); })
        .dependsOn({"attributes"})
        .property("key", [](O& o) { return o.key(); })
        .dependsOn({"attributes"})
        .property("mediaLibraryURI", [](O& o) { return Value(o.mediaLibraryURI()); })
        .property("largeImage", [](O& o) { return Value(o.largeImage()); })
        .property("smallImage", [](O& o) { return Value(o.smallImage()); })
        .property("videoThumbnailImage", [](O& o) { return Value(o.videoThumbnailImage()); });
}

bool QUCMediaObject::isEqual(const Object& other) const {
    if (&other == this) return true;
    if (!other.isKindOf(classInfo())) return false;
    return static_cast<const QUCMediaObject&>(other).identifier_ == identifier_;
}

std::size_t QUCMediaObject::hash() const {
    return std::hash<std::string>{}(identifier_) ^ std::hash<std::string>{}(className());
}

Value QUCMediaObject::attribute(const char* key) {
    std::optional<Dictionary> all = attributes();
    return all ? all->get(key) : Value();
}

std::string QUCMediaObject::artist() { return attribute(kQUCMediaObjectArtistAttribute).stringValue(); }
std::string QUCMediaObject::album() { return attribute(kQUCMediaObjectAlbumAttribute).stringValue(); }
std::string QUCMediaObject::genre() { return attribute(kQUCMediaObjectGenreAttribute).stringValue(); }
std::string QUCMediaObject::comments() { return attribute(kQUCMediaObjectCommentsAttribute).stringValue(); }
std::string QUCMediaObject::kind() { return attribute(kQUCMediaObjectKindAttribute).stringValue(); }
Value QUCMediaObject::duration() { return attribute(kQUCMediaObjectDurationAttribute); }
Value QUCMediaObject::addedDate() { return attribute(kQUCMediaObjectAddedDateAttribute); }
Value QUCMediaObject::trackNumber() { return attribute(kQUCMediaObjectTrackNumberAttribute); }

Value QUCMediaObject::bitRate() {
    Value v = attribute(kQUCMediaObjectBitRateAttribute);
    return v.isNil() ? Value(std::int32_t{0}) : v;
}

Value QUCMediaObject::sampleRate() {
    Value v = attribute(kQUCMediaObjectSampleRateAttribute);
    return v.isNil() ? Value(std::int32_t{0}) : v;
}

bool QUCMediaObject::explicitContent() { return attribute(kQUCMediaObjectExplicitContentAttribute).boolValue(); }

Value QUCMediaObject::resolveExtendedInfo(const char* slot, bool tempo) {
    std::optional<Dictionary> all = attributes();
    if (!all) return Value();
    Value stored = associatedValue(slot);
    if (!stored.isNil()) return stored;
    Value resolved;
    if (Ref<PVMediaObjectExtendedInfoDataSource> provider = PVMediaObjectExtendedInfoDataSource::sharedDataSource())
        resolved = tempo ? provider->bpmForMediaObject(*this) : provider->keyForMediaObject(*this);
    if (resolved.isNil() && tempo) resolved = all->get(kQUCMediaObjectBpmAttribute);
    if (resolved.isNil()) resolved = Value(std::int64_t{-1});
    setAssociatedValue(resolved, slot);
    return resolved;
}

Value QUCMediaObject::bpm() { return resolveExtendedInfo(kBpmSlot, true); }
Value QUCMediaObject::key() { return resolveExtendedInfo(kKeySlot, false); }

void QUCMediaObject::clearCachedBpmAndKey() {
    setAssociatedValue(Value(), kBpmSlot);
    setAssociatedValue(Value(), kKeySlot);
}

Url QUCMediaObject::mediaLibraryURI() const {
    Ref<QUCMediaSource> source = mediaSource();
    return Url{(source ? source->identifier() : std::string("(null)")) + ":" + identifier_};
}

std::string QUCMediaObject::imageKey(const char* suffix) const {
    Ref<QUCMediaSource> source = mediaSource();
    return (source ? source->identifier() : std::string("(null)")) + "-" + identifier_ + "-" + suffix;
}

ImageCache& QUCMediaObject::imageCache() {
    struct ObjectImages : ImageCache {};
    return SharedInstance<ObjectImages>::get();
}

OperationQueue& QUCMediaObject::imageQueue() {
    struct ObjectImageQueue : OperationQueue {
        ObjectImageQueue() : OperationQueue(3) {}
    };
    return SharedInstance<ObjectImageQueue>::get();
}

void QUCMediaObject::announceOnMain(const char* key) {
    RunLoop::main().dispatchAsync([weak = WeakRef<QUCMediaObject>(this), key] {
        if (Ref<QUCMediaObject> self = weak.lock()) {
            self->willChangeValueForKey(key);
            self->didChangeValueForKey(key);
        }
    });
}

void QUCMediaObject::setLargeImage(Ref<Image> image) {
    if (image) imageCache().setObject(imageKey("large"), std::move(image));
}

Ref<Image> QUCMediaObject::largeImage() {
    const std::string key = imageKey("large");
    if (Ref<Image> cached = imageCache().object(key)) return cached;
    imageCache().setObject(key, make<Image>());  // a load is under way
    imageQueue().addOperation([weak = WeakRef<QUCMediaObject>(this)](Operation&) {
        if (Ref<QUCMediaObject> self = weak.lock()) self->loadImage(false);
    });
    return nullptr;
}

Ref<Image> QUCMediaObject::smallImage() {
    const std::string key = imageKey("small");
    if (Ref<Image> cached = imageCache().object(key)) return cached;
    imageCache().setObject(key, make<Image>());
    imageQueue().addOperation([weak = WeakRef<QUCMediaObject>(this)](Operation&) {
        if (Ref<QUCMediaObject> self = weak.lock()) self->loadImage(true);
    });
    return nullptr;
}

// On the image queue.
void QUCMediaObject::loadImage(bool small) {
    const std::string key = imageKey(small ? "small" : "large");
    const char* property = small ? "smallImage" : "largeImage";
    if (hasVideo()) {
        generateVideoThumbnailImage([weak = WeakRef<QUCMediaObject>(this), key, property, small](Ref<Image> frame) {
            Ref<QUCMediaObject> self = weak.lock();
            if (!self || isEmpty(frame)) return;
            Ref<Image> square = imageCroppedToSize(*frame, kCropSide, kCropSide);
            imageCache().setObject(key, small ? imageScaledToSize(*square, kSmallSide, kSmallSide) : square);
            self->announceOnMain(property);
        });
        return;
    }
    Ref<Image> artwork = artworkImage();
    if (isEmpty(artwork)) return;
    if (small) {
        RunLoop::main().dispatchAsync([weak = WeakRef<QUCMediaObject>(this), artwork] {
            if (Ref<QUCMediaObject> self = weak.lock()) self->setLargeImage(artwork);
        });
        imageCache().setObject(key, imageScaledToSize(*artwork, kSmallSide, kSmallSide));
    } else {
        imageCache().setObject(key, artwork);
    }
    announceOnMain(property);
}

Ref<Image> QUCMediaObject::cachedImage(const char* suffix, const char* property, std::function<Ref<Image>()> produce) {
    const std::string key = imageKey(suffix);
    if (Ref<Image> cached = imageCache().object(key)) return cached;
    imageCache().setObject(key, make<Image>());
    imageQueue().addOperation(
        [weak = WeakRef<QUCMediaObject>(this), key, property, produce = std::move(produce)](Operation&) {
            Ref<QUCMediaObject> self = weak.lock();
            if (!self) return;
            Ref<Image> image = produce();
            if (isEmpty(image)) return;
            imageCache().setObject(key, image);
            self->announceOnMain(property);
        });
    return nullptr;
}

Ref<Image> QUCMediaObject::videoThumbnailImage() {
    const std::string key = imageKey("videoThumbnail");
    if (Ref<Image> cached = imageCache().object(key)) return cached;
    imageCache().setObject(key, make<Image>());
    generateVideoThumbnailImage([weak = WeakRef<QUCMediaObject>(this), key](Ref<Image> frame) {
        Ref<QUCMediaObject> self = weak.lock();
        if (!self || isEmpty(frame)) return;
        imageCache().setObject(key, frame);
        self->announceOnMain("videoThumbnailImage");
        Ref<Image> square = imageCroppedToSize(*frame, kCropSide, kCropSide);
        RunLoop::main().dispatchAsync([weak, square] {
            if (Ref<QUCMediaObject> object = weak.lock()) object->setLargeImage(square);
        });
    });
    return nullptr;
}

void QUCMediaObject::generateVideoThumbnailImage(ImageCompletion completion) {
    std::optional<Url> url = URL();
    if (!url) {
        completion(nullptr);
        return;
    }
    const Size limit = thumbnailMaximumSize();
    thumbnailQueue().addOperation([path = url->path(), limit, completion = std::move(completion)](Operation&) {
        Ref<Error> error;
        Ref<Image> frame = videoThumbnail(path, static_cast<int>(limit.width), static_cast<int>(limit.height),
                                          ImageScaling::Fit, &error);
        completion(error ? nullptr : frame);
    });
}

bool QUCMediaObject::hasVideo() const { return typeConformsToMovie(contentType_); }

bool QUCMediaObject::hasAudio() const {
    if (!hasVideo()) return true;
    std::optional<Url> url = URL();
    if (!url || !url->isFileURL()) return false;
    MediaFileInfo info;
    std::string reason;
    return readMediaFile(url->path(), &info, &reason) && info.hasAudio;
}

Ref<QUCMediaSource> QUCMediaObject::mediaSource() const { return mediaSource_.lock(); }

void QUCMediaObject::setMediaSource(QUCMediaSource* source) { mediaSource_ = source; }

}  // namespace mixlo
