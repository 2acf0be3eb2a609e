// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/MXTFileTrack.h"

#include <charconv>

#include "platform/media/MediaText.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PathText.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTFileTrack, QOTrack) {}

Ref<MXTFileTrack> MXTFileTrack::trackWithURL(const Url& url) {
    auto asset = FileAsset::assetWithURL(url);
    if (!asset) {
        log("Error: unable to create asset from %@", Value(url));
        return nullptr;
    }
    return trackWithURLAsset(asset);
}

Ref<MXTFileTrack> MXTFileTrack::trackWithURLAsset(Ref<FileAsset> asset) {
    if (!asset) return nullptr;
    auto track = make<MXTFileTrack>();
    track->setAttribute(kTrackMediaObjectKey, Value(asset));
    track->setAttribute(kTrackDurationKey, Value(asset->duration()));
    return track;
}

Url MXTFileTrack::URL() const {
    auto fileAsset = asset();
    return fileAsset ? fileAsset->URL() : Url{};
}

std::string MXTFileTrack::name() const {
    if (Value stored = attribute(kTrackNameKey); !stored.isNil()) return stored.stringValue();
    auto fileAsset = asset();
    if (fileAsset && !fileAsset->title().empty()) return fileAsset->title();
    // Shown and stored as a label: a name that is not UTF-8 reads as the library shows it.
    return displayText(fileStem(URL().path()));
}

std::string MXTFileTrack::artistValue() const {
    if (Value stored = attribute(kTrackArtistKey); !stored.isNil()) return stored.stringValue();
    auto fileAsset = asset();
    return fileAsset ? fileAsset->artist() : std::string();
}

std::string MXTFileTrack::album() const {
    if (Value stored = attribute(kTrackAlbumKey); !stored.isNil()) return stored.stringValue();
    auto fileAsset = asset();
    return fileAsset ? fileAsset->albumName() : std::string();
}

Ref<Image> MXTFileTrack::artworkImage() {
    if (auto cached = attribute(kTrackArtworkImageKey).objectAs<Image>()) return cached;
    auto fileAsset = asset();
    Ref<Image> image = fileAsset ? fileAsset->artworkImage() : nullptr;
    if (image) setAttribute(kTrackArtworkImageKey, Value(image));
    return image;
}

std::uint32_t MXTFileTrack::mediaType() {
    if (attribute(kTrackMediaTypeKey).isNil()) {
        auto fileAsset = asset();
        if (!fileAsset) return QOTrack::mediaType();
        const std::uint32_t type = (fileAsset->hasAudioTracks() ? kTrackMediaTypeAudio : 0) |
                                   (fileAsset->hasVideoTracks() ? kTrackMediaTypeVideo : 0);
        setAttribute(kTrackMediaTypeKey, Value(static_cast<std::int64_t>(type)));
    }
    return QOTrack::mediaType();
}

std::string MXTFileTrack::persistentID() const {
    char number[64];
    const double duration = attribute(kTrackDurationKey).doubleValue();
    auto result = std::to_chars(number, number + sizeof number, duration, std::chars_format::fixed, 1);
    // Stored as a key of the track's data: the file name in the stored form of paths.
    return storedTextForPath(fileStem(URL().path())) + "-" + std::string(number, result.ptr);
}

Ref<QOTrack> MXTFileTrack::copy() const {
    Ref<QOTrack> track = QOTrack::copy();
    if (track) track->setAttribute(kTrackArtworkImageKey, Value());
    return track;
}

bool MXTFileTrack::isEqual(const Object& other) const {
    auto* track = dynamic_cast<const MXTFileTrack*>(&other);
    if (!track) return QOTrack::isEqual(other);
    return URL() == track->URL();
}

std::size_t MXTFileTrack::hash() const { return std::hash<std::string>{}(URL().string); }

}  // namespace mixlo
