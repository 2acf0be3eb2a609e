// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/MXTMediaItemTrack.h"

#include "Classes/Tracks/MPMediaItemQOExtensions.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTMediaItemTrack, QOTrack) {}

Ref<MXTMediaItemTrack> MXTMediaItemTrack::trackWithMediaItem(const Value& item) {
    auto track = make<MXTMediaItemTrack>();
    auto musicItem = item.objectAs<MusicItem>();
    if (!musicItem) {
        log("%@: Invalid media object: %@", track, item);
        return nullptr;
    }
    track->setAttribute(kTrackMediaObjectKey, Value(musicItem));
    track->loadMediaItemProperties();
    return track;
}

Ref<MXTMediaItemTrack> MXTMediaItemTrack::trackWithAttributes(const Value& attributes) {
    auto track = make<MXTMediaItemTrack>();
    if (attributes.kind() != Value::Kind::Dictionary || !attributes.dictionaryValue().contains(kTrackPersistentIDKey)) {
        log("%@: Invalid media object attributes: %@", track, attributes);
        return nullptr;
    }
    for (const auto& [key, value] : attributes.dictionaryValue()) track->setAttribute(key, value);
    return track;
}

void MXTMediaItemTrack::loadMediaItemProperties() {
    auto musicItem = attribute(kTrackMediaObjectKey).objectAs<MusicItem>();
    if (!musicItem) return;
    if (!musicItem->title().empty()) setAttribute(kTrackNameKey, Value(musicItem->title()));
    if (!musicItem->artist().empty()) setAttribute(kTrackArtistKey, Value(musicItem->artist()));
    if (!musicItem->albumTitle().empty()) setAttribute(kTrackAlbumKey, Value(musicItem->albumTitle()));
    if (musicItem->playbackDuration() > 0) setAttribute(kTrackDurationKey, Value(musicItem->playbackDuration()));
    if (Value bpm = musicItem->bpm(); !bpm.isNilOrNull()) setAttribute(kTrackBPMKey, bpm);
}

Ref<MusicItem> MXTMediaItemTrack::item() const {
    if (auto stored = attribute(kTrackMediaObjectKey).objectAs<MusicItem>()) return stored;
    Ref<MusicItem> found;
    if (Value id = attribute(kTrackPersistentIDKey); !id.isNil())
        found = MPMediaItemQOExtensions::mediaItemForPersistentID(id);
    const std::string name = attribute(kTrackNameKey).stringValue();
    if (!found && !name.empty()) {
        std::vector<MediaPredicate> predicates{MediaPredicate::equal("title", name)};
        const std::string artist = attribute(kTrackArtistKey).stringValue();
        if (!artist.empty()) predicates.push_back(MediaPredicate::equal("artist", artist));
        auto items = MusicQuery(predicates).items();
        if (!items.empty()) found = items.back();
    }
    if (!found) return nullptr;
    // Finding the item is a lookup, not a change the caller makes: it is kept as the cache it is.
    auto* self = const_cast<MXTMediaItemTrack*>(this);
    self->setAttribute(kTrackMediaObjectKey, Value(found));
    self->loadMediaItemProperties();
    return found;
}

Url MXTMediaItemTrack::URL() const {
    if (Value stored = attribute(kTrackURLKey); !stored.isNil()) return stored.urlValue();
    if (exportAsset()) return {};
    return assetURLValue();
}

void MXTMediaItemTrack::setURL(const Url& url) {
    setAttributeAnnouncing(kTrackURLKey, url.string.empty() ? Value() : Value(url), "URL");
}

Url MXTMediaItemTrack::assetURLValue() const {
    auto musicItem = item();
    return musicItem ? musicItem->assetURL() : Url{};
}

std::uint32_t MXTMediaItemTrack::mediaType() {
    if (attribute(kTrackMediaTypeKey).isNil()) {
        auto musicItem = item();
        if (!musicItem) return QOTrack::mediaType();
        std::uint32_t type = musicItem->mediaType();
        if (type & 0x2000) type |= kTrackMediaTypeAudio;
        setAttribute(kTrackMediaTypeKey, Value(static_cast<std::int64_t>(type)));
    }
    return QOTrack::mediaType();
}

Ref<Image> MXTMediaItemTrack::artworkImage() {
    if (auto cached = attribute(kTrackArtworkImageKey).objectAs<Image>()) return cached;
    Ref<Image> image = artworkImageWithSize(270, 270);
    if (image) setAttribute(kTrackArtworkImageKey, Value(image));
    return image;
}

Ref<Image> MXTMediaItemTrack::artworkImageWithSize(double width, double height) {
    auto musicItem = item();
    if (!musicItem || !musicItem->hasArtwork()) return nullptr;
    if (auto image = musicItem->artwork(static_cast<int>(width), static_cast<int>(height))) return image;
    return musicItem->artwork(0, 0);
}

std::string MXTMediaItemTrack::persistentID() const {
    if (Value stored = attribute(kTrackPersistentIDKey); !stored.isNil()) return stored.stringValue();
    auto musicItem = attribute(kTrackMediaObjectKey).objectAs<MusicItem>();
    return musicItem ? MPMediaItemQOExtensions::persistentIDString(*musicItem) : std::string();
}

Value MXTMediaItemTrack::valueForUndefinedKey(std::string_view key) {
    Value stored = QOTrack::valueForUndefinedKey(key);
    if (!stored.isNil()) return stored;
    auto musicItem = attribute(kTrackMediaObjectKey).objectAs<MusicItem>();
    if (!musicItem) return stored;
    if (key == kTrackPersistentIDKey) return Value(MPMediaItemQOExtensions::persistentIDString(*musicItem));
    if (key == kTrackNameKey) return musicItem->title().empty() ? Value() : Value(musicItem->title());
    if (key == kTrackArtistKey) return musicItem->artist().empty() ? Value() : Value(musicItem->artist());
    if (key == kTrackDurationKey) return Value(musicItem->playbackDuration());
    if (key == kTrackBPMKey) return musicItem->bpm();
    return stored;
}

Ref<QOTrack> MXTMediaItemTrack::copy() const {
    Ref<QOTrack> track = QOTrack::copy();
    if (track) track->setAttribute(kTrackArtworkImageKey, Value());
    return track;
}

bool MXTMediaItemTrack::isEqual(const Object& other) const {
    auto* track = dynamic_cast<const MXTMediaItemTrack*>(&other);
    if (!track) return QOTrack::isEqual(other);
    const Value mine = attribute(kTrackPersistentIDKey), theirs = track->attribute(kTrackPersistentIDKey);
    if (!mine.isNil() && !theirs.isNil()) return mine.stringValue() == theirs.stringValue();
    if (!mine.isNil()) return mine.stringValue() == track->persistentID();
    if (!theirs.isNil()) return theirs.stringValue() == persistentID();
    return mediaObjectsEqual(storedMediaObject(), track->storedMediaObject());
}

std::size_t MXTMediaItemTrack::hash() const {
    // By identifier whether stored or computed, so that a stored track and
    // one made from its item, which are equal, hash alike.
    const std::string id = persistentID();
    if (!id.empty()) return std::hash<std::string>{}(id);
    return QOTrack::hash();
}

}  // namespace mixlo
