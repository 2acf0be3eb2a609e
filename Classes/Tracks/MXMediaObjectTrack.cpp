// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/MXMediaObjectTrack.h"

#include <cctype>

#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaLibrary.h"
#include "External/MediaLibrary/MediaLibrary/Videos/VideosKeys.h"
#include "platform/media/FileBookmark.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXMediaObjectTrack, QOTrack) {
    using T = MXMediaObjectTrack;
    builder
        .property(
            "mediaObject", [](T& t) { return Value(t.mediaObject()); },
            [](T& t, const Value& v) { t.setMediaObject(v.objectAs<QUCMediaObject>()); })
        .property("BPM", [](T& t) { return t.BPM(); })
        .property("Key", [](T& t) { return t.Key(); })
        .property("observingArtworkImage", [](T& t) { return Value(t.isObservingArtworkImage()); })
        .property("observingSmallArtworkImage", [](T& t) { return Value(t.isObservingSmallArtworkImage()); });
}

MXMediaObjectTrack::~MXMediaObjectTrack() { stopObserving(); }

Ref<MXMediaObjectTrack> MXMediaObjectTrack::trackWithMediaObject(const Value& object) {
    auto track = make<MXMediaObjectTrack>();
    auto media = object.objectAs<QUCMediaObject>();
    if (!media) {
        log("%@: Invalid media object: %@", track, object);
        return nullptr;
    }
    track->setMediaObject(media);
    return track;
}

Ref<MXMediaObjectTrack> MXMediaObjectTrack::trackWithAttributes(const Value& attributes) {
    auto track = make<MXMediaObjectTrack>();
    const std::string& id = attributes.kind() == Value::Kind::Dictionary
                                ? attributes.dictionaryValue().get(kTrackPersistentIDKey).stringValue()
                                : std::string();
    if (!id.starts_with("file") && !id.starts_with("spotify") && !id.starts_with("videos")) {
        log("%@: Invalid media object attributes: %@", track, attributes);
        return nullptr;
    }
    for (const auto& [key, value] : attributes.dictionaryValue()) track->attributes_.set(key, value);
    return track;
}

Ref<Object> MXMediaObjectTrack::mediaObject() {
    if (Object* held = storedMediaObject()) return Ref<Object>(held);
    if (pendingPersistentID_) return nullptr;
    const std::string id = attribute(kTrackPersistentIDKey).stringValue();
    Ref<QUCMediaObject> found;
    if (id.starts_with("file")) {
        found = QUCFileSystemMediaObject::fileSystemMediaObjectFromURLBookmarkData(urlBookmarkData());
    } else if (id.starts_with(kQUTVideosSourceIdentifier)) {
        if (auto library = QUCMediaLibrary::sharedLibrary())
            if (auto source = library->mediaSourceForIdentifier(kQUTVideosSourceIdentifier))
                found = source->mediaObjectForIdentifier(id);
    }
    // Streaming-service identifiers resolve once that service's objects exist.
    if (!found) return nullptr;
    // Until the object is installed, the identifier keeps answering persistentID.
    pendingPersistentID_ = id;
    attributes_.remove(kTrackPersistentIDKey);
    WeakRef<MXMediaObjectTrack> weak(this);
    RunLoop::main().dispatchAsync([weak, found] {
        if (auto self = weak.lock()) {
            self->pendingPersistentID_.reset();
            self->setMediaObject(found);
        }
    });
    return nullptr;
}

void MXMediaObjectTrack::stopObserving() {
    for (auto* token : {&attributesObservation_, &largeImageObservation_, &smallImageObservation_}) {
        if (*token) (*token)->invalidate();
        *token = nullptr;
    }
}

void MXMediaObjectTrack::setMediaObject(Ref<QUCMediaObject> object) { holdMediaObject(std::move(object), true); }

void MXMediaObjectTrack::holdMediaObject(Ref<QUCMediaObject> object, bool announced) {
    stopObserving();
    const Value held = object ? Value(object) : Value();
    if (announced)
        setAttributeAnnouncing(kTrackMediaObjectKey, held, "mediaObject");
    else
        setAttribute(kTrackMediaObjectKey, held);
    if (!object) return;
    // The token lives no longer than this track, so the raw pointer is safe.
    attributesObservation_ = object->observe("attributes", ObservingNone, [this](const Change&) {
        if (isMainThread()) {
            updateAttributes();
            return;
        }
        WeakRef<MXMediaObjectTrack> weak(this);
        RunLoop::main().dispatchAsync([weak] {
            if (auto self = weak.lock()) self->updateAttributes();
        });
    });
    updateAttributes();
}

void MXMediaObjectTrack::announce(std::string_view key) {
    if (!isObserved()) return;
    willChangeValueForKey(key);
    didChangeValueForKey(key);
}

void MXMediaObjectTrack::storeAnnouncing(std::string_view attributeKey, const Value& value, std::string_view key) {
    setAttributeAnnouncing(attributeKey, value, key);
}

void MXMediaObjectTrack::updateAttributes() {
    QUCMediaObject* media = held();
    if (!media) return;
    announce("isAvailable");
    announce("explicitContent");
    if (Value d = media->duration(); !d.isNilOrNull())
        storeAnnouncing(kTrackDurationKey, Value(d.doubleValue()), "duration");
    if (!media->name().empty()) storeAnnouncing(kTrackNameKey, Value(media->name()), "name");
    if (std::string a = media->artist(); !a.empty()) storeAnnouncing(kTrackArtistKey, Value(a), "artist");
    if (std::string a = media->album(); !a.empty()) storeAnnouncing(kTrackAlbumKey, Value(a), "album");
    announce("artworkImage");
    announce("smallArtworkImage");
}

Url MXMediaObjectTrack::URL() const {
    if (QUCMediaObject* media = held()) return media->URL().value_or(Url{});
    // A file track read from a saved set knows its file before its object
    // is looked up: a set exported then must not lose where its songs are.
    if (!persistentID().starts_with("file")) return {};
    const std::optional<Data> bookmark = QOTrack::urlBookmarkData();
    if (!bookmark) return {};
    Ref<MusicLibrary> library = MusicLibrary::defaultLibrary();
    bool moved = false;
    Ref<Error> error;
    const std::optional<std::string> path =
        FileBookmark::resolve(*bookmark, library ? &library->index() : nullptr, &moved, &error);
    return path ? Url::fileURL(*path) : Url{};
}

std::optional<Data> MXMediaObjectTrack::urlBookmarkData() const {
    auto* file = dynamic_cast<QUCFileSystemMediaObject*>(held());
    if (!file) return QOTrack::urlBookmarkData();
    auto url = file->URL();
    if (!url || !url->isFileURL()) return std::nullopt;
    return FileBookmark::create(url->path(), nullptr);
}

double MXMediaObjectTrack::durationValue() const {
    QUCMediaObject* media = held();
    if (!media) return QOTrack::durationValue();
    return static_cast<float>(media->duration().doubleValue());
}

std::string MXMediaObjectTrack::persistentID() const {
    if (QUCMediaObject* media = held()) {
        // File-system objects are stored under the file-system source's
        // identifier, "file", even when made from a bookmark with no source.
        Ref<QUCMediaSource> source = media->mediaSource();
        if (dynamic_cast<QUCFileSystemMediaObject*>(media) && (!source || source->identifier().empty()))
            return "file:" + media->identifier();
        return media->mediaLibraryURI().string;
    }
    if (pendingPersistentID_) return *pendingPersistentID_;
    return QOTrack::persistentID();
}

std::string MXMediaObjectTrack::nativeID() const {
    QUCMediaObject* media = held();
    return media ? media->identifier() : std::string();
}

Ref<Image> MXMediaObjectTrack::artworkImage() {
    QUCMediaObject* media = held();
    if (!media) return nullptr;
    if (!largeImageObservation_)
        largeImageObservation_ =
            media->observe("largeImage", ObservingNone, [this](const Change&) { announce("artworkImage"); });
    return media->largeImage();
}

Ref<Image> MXMediaObjectTrack::smallArtworkImage() {
    QUCMediaObject* media = held();
    if (!media) return nullptr;
    Ref<Image> image = media->smallImage();
    if (!image && !smallImageObservation_)
        smallImageObservation_ =
            media->observe("smallImage", ObservingNone, [this](const Change&) { announce("smallArtworkImage"); });
    return image;
}

bool MXMediaObjectTrack::isAvailable() const {
    QUCMediaObject* media = held();
    return media && media->isAvailable();
}

std::uint32_t MXMediaObjectTrack::mediaType() {
    if (Value stored = attribute(kTrackMediaTypeKey); !stored.isNil()) return QOTrack::mediaType();
    QUCMediaObject* media = held();
    if (!media) return QOTrack::mediaType();
    std::uint32_t type = (media->hasAudio() ? kTrackMediaTypeAudio : 0) |
                         (media->hasVideo() ? kTrackMediaTypeVideo : 0);
    setAttribute(kTrackMediaTypeKey, Value(static_cast<std::int64_t>(type)));
    return QOTrack::mediaType();
}

Value MXMediaObjectTrack::BPM() {
    QUCMediaObject* media = held();
    if (!media) return {};
    Value bpm = media->bpm();
    return bpm.isNilOrNull() || bpm.intValue() == -1 ? Value() : bpm;
}

Value MXMediaObjectTrack::Key() {
    QUCMediaObject* media = held();
    if (!media) return {};
    Value key = media->key();
    return key.isNilOrNull() || key.intValue() == -1 ? Value() : key;
}

Value MXMediaObjectTrack::valueForUndefinedKey(std::string_view key) {
    Value stored = QOTrack::valueForUndefinedKey(key);
    if (!stored.isNil() || key.empty()) return stored;
    QUCMediaObject* media = held();
    if (!media) return stored;
    auto attributes = media->attributes();
    if (!attributes) return stored;
    std::string lowered(key);
    if (std::isupper(static_cast<unsigned char>(lowered[0])))
        lowered[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowered[0])));
    return attributes->get(lowered);
}

Ref<QOTrack> MXMediaObjectTrack::copy() const {
    Ref<QOTrack> base = QOTrack::copy();
    auto* track = dynamic_cast<MXMediaObjectTrack*>(base.get());
    if (!track) return base;
    Ref<QUCMediaObject> media(held());
    track->attributes_.remove(kTrackMediaObjectKey);
    if (pendingPersistentID_) track->attributes_.set(kTrackPersistentIDKey, Value(*pendingPersistentID_));
    if (media) track->setMediaObject(media);
    return base;
}

bool MXMediaObjectTrack::isEqual(const Object& other) const {
    auto* track = dynamic_cast<const MXMediaObjectTrack*>(&other);
    if (!track) return QOTrack::isEqual(other);
    const Url mine = URL(), theirs = track->URL();
    if (!mine.string.empty() && !theirs.string.empty()) return mine == theirs;
    if (held() || track->held()) return mediaObjectsEqual(held(), track->held());
    return QOTrack::isEqual(other);
}

std::size_t MXMediaObjectTrack::hash() const {
    const Url url = URL();
    if (!url.string.empty()) return std::hash<std::string>{}(url.string);
    if (QUCMediaObject* media = held()) return mediaObjectHash(media);
    return QOTrack::hash();
}

}  // namespace mixlo
