// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/QOTrack.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/DataLibraries/TitleID.h"
#include "Classes/Tracks/FileAsset.h"
#include "External/MediaLibrary/MediaLibrary/Documents/PVMediaDocument.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaLibrary.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySource.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyUserTracksGroup.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"
#include "platform/media/MusicItem.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace {

Value stringOrNil(const std::string& s) { return s.empty() ? Value() : Value(s); }
Value urlOrNil(const Url& url) { return url.string.empty() ? Value() : Value(url); }
Value imageOrNil(const Ref<Image>& image) { return image ? Value(image) : Value(); }

}  // namespace

MIXLO_DEFINE_CLASS(QOTrack, Object) {
    using T = QOTrack;
    builder.property("persistentID", [](T& t) { return stringOrNil(t.persistentID()); })
        .property("nativeID", [](T& t) { return stringOrNil(t.nativeID()); })
        .property("titleID", [](T& t) { return Value(t.titleID()); })
        .property("alternateTitleID", [](T& t) { return Value(t.alternateTitleID()); })
        .property("titleIDHash", [](T& t) { return t.titleIDHash() ? Value(*t.titleIDHash()) : Value(); })
        .property("alternateTitleIDHash",
                  [](T& t) { return t.alternateTitleIDHash() ? Value(*t.alternateTitleIDHash()) : Value(); })
        .property("mediaObject", [](T& t) { return Value(t.mediaObject()); })
        .property(
            "URL", [](T& t) { return urlOrNil(t.URL()); }, [](T& t, const Value& v) { t.setURL(v.urlValue()); })
        .property("urlBookmarkData", [](T& t) { return t.urlBookmarkData() ? Value(*t.urlBookmarkData()) : Value(); })
        .property(
            "videoURL", [](T& t) { return urlOrNil(t.videoURL()); },
            [](T& t, const Value& v) {
                t.setVideoURL(v.isNilOrNull() ? std::nullopt : std::optional<Url>(v.urlValue()));
            })
        .property("assetURL", [](T& t) { return urlOrNil(t.assetURLValue()); })
        .property(
            "assetExportError", [](T& t) { return Value(t.assetExportError()); },
            [](T& t, const Value& v) { t.setAssetExportError(v.boolValue()); })
        .property("isAvailable", [](T& t) { return Value(t.isAvailable()); })
        .property(
            "showLoadingError", [](T& t) { return Value(t.showLoadingError()); },
            [](T& t, const Value& v) { t.setShowLoadingError(v.boolValue()); })
        .property("mediaType", [](T& t) { return Value(static_cast<std::int64_t>(t.mediaType())); })
        .property(
            "mediaTypeRequested", [](T& t) { return Value(static_cast<std::int64_t>(t.mediaTypeRequested())); },
            [](T& t, const Value& v) { t.setMediaTypeRequested(static_cast<std::uint32_t>(v.int64Value())); })
        .property("mediaTypeToLoad", [](T& t) { return Value(static_cast<std::int64_t>(t.mediaTypeToLoad())); })
        .property("shouldReplaceAudio", [](T& t) { return Value(t.shouldReplaceAudio()); })
        .property("shouldReplaceVideo", [](T& t) { return Value(t.shouldReplaceVideo()); })
        .property("name", [](T& t) { return stringOrNil(t.name()); })
        .property("artist", [](T& t) { return stringOrNil(t.artistValue()); })
        .property("album", [](T& t) { return stringOrNil(t.album()); })
        .property("duration", [](T& t) { return Value(static_cast<float>(t.durationValue())); })
        .property("artworkImage", [](T& t) { return imageOrNil(t.artworkImage()); })
        .property("smallArtworkImage", [](T& t) { return imageOrNil(t.smallArtworkImage()); })
        .property("isSpotifyTrack", [](T& t) { return Value(t.isSpotifyTrack()); })
        .property("supportsSaving", [](T& t) { return Value(t.supportsSaving()); })
        .property(
            "isSaved", [](T& t) { return Value(t.isSaved()); }, [](T& t, const Value& v) { t.setSaved(v.boolValue()); })
        .property("publicURL", [](T& t) { return t.publicURL() ? Value(*t.publicURL()) : Value(); })
        .property("historySessionEntryStartTime",
                  [](T& t) {
                      auto date = t.historySessionEntryStartTime();
                      return date ? Value(*date) : Value();
                  })
        .property("historySessionEntryTurntableNumber",
                  [](T& t) { return Value(t.historySessionEntryTurntableNumber()); })
        // The web session's validity decides whether a streamed track can be
        // saved, so a sign-in or sign-out reaches observers of "saved".
        .property("webApiSessionManager",
                  [](T&) { return Value(Ref<QOCSpotifySessionManager>(&QOCSpotifySessionManager::sharedManager())); })
        .property("supportsSaving", [](T& t) { return Value(t.supportsSaving()); })
        .dependsOn({"webApiSessionManager.sessionValid"})
        .property(
            "saved", [](T& t) { return Value(t.isSaved()); }, [](T& t, const Value& v) { t.setSaved(v.boolValue()); })
        .dependsOn({"supportsSaving"});
}

Ref<QOTrack> QOTrack::copy() const {
    Ref<QOTrack> track(dynamic_cast<QOTrack*>(classInfo().create().get()));
    if (!track) return nullptr;
    track->attributes_ = attributes_;
    track->attributes_.remove(kTrackShowLoadingErrorKey);
    return track;
}

void QOTrack::removeObjectForKey(std::string_view key) { setAttributeAnnouncing(key, Value(), key); }

void QOTrack::setAttributeAnnouncing(std::string_view key, const Value& value, std::string_view announced) {
    if (!isObserved()) {
        attributes_.set(key, value);
        return;
    }
    willChangeValueForKey(announced);
    attributes_.set(key, value);
    didChangeValueForKey(announced);
}

std::optional<Value> QOTrack::valueForDynamicKey(std::string_view key) {
    if (key == kTrackPersistentIDKey) return stringOrNil(persistentID());
    if (key == kTrackNameKey) return stringOrNil(name());
    if (key == kTrackArtistKey) return stringOrNil(artistValue());
    return std::nullopt;
}

Value QOTrack::valueForUndefinedKey(std::string_view key) { return attribute(key); }

void QOTrack::setValueForUndefinedKey(const Value& value, std::string_view key) {
    setAttributeAnnouncing(key, value.orNil(), key);
}

std::string QOTrack::persistentID() const { return attribute(kTrackPersistentIDKey).stringValue(); }

std::string QOTrack::titleIDWithRoundedDuration(bool rounded) { return titleIDForTrack(*this, rounded); }

std::optional<std::string> QOTrack::titleIDHashWithID(const std::string& identifier) {
    return mixlo::titleIDHashWithID(identifier);
}

bool QOTrack::isMediaObjectEqualTo(const Object* object) {
    Ref<Object> own = mediaObject();
    return own && object && mediaObjectsEqual(own.get(), object);
}

void QOTrack::abstractOperation(const char* operation) const {
    log("Error: Abstract -[%@ %@] must be overridden in subclass", className(), operation);
}

void QOTrack::setURL(const Url&) { abstractOperation("setURL:"); }

std::optional<Data> QOTrack::urlBookmarkData() const {
    Value data = attribute(kTrackURLBookmarkDataKey);
    return data.kind() == Value::Kind::Data ? std::optional<Data>(data.dataValue()) : std::nullopt;
}

Url QOTrack::videoURL() const {
    Value stored = attribute(kTrackVideoURLKey);
    if (!stored.isNil()) return stored.urlValue();
    auto* self = const_cast<QOTrack*>(this);
    if (self->mediaTypeToLoad() & kTrackMediaTypeVideo) {
        Url asset = assetURLValue();
        return asset.string.empty() ? URL() : asset;
    }
    return {};
}

void QOTrack::setVideoURL(const std::optional<Url>& url) {
    setAttributeAnnouncing(kTrackVideoURLKey, url ? Value(*url) : Value(), "videoURL");
}

void QOTrack::setAssetExportError(bool error) {
    setAttributeAnnouncing(kTrackAssetExportErrorKey, Value(error), "assetExportError");
}

void QOTrack::setShowLoadingError(bool show) {
    setAttributeAnnouncing(kTrackShowLoadingErrorKey, Value(show), "showLoadingError");
}

std::uint32_t QOTrack::mediaType() {
    auto type = static_cast<std::uint32_t>(attribute(kTrackMediaTypeKey).int64Value());
    return type == 0 ? kTrackMediaTypeAudio : type;
}

std::uint32_t QOTrack::mediaTypeRequested() const {
    auto type = static_cast<std::uint32_t>(attribute(kTrackMediaTypeRequestedKey).int64Value());
    return type == 0 ? kTrackMediaTypeAny : type;
}

void QOTrack::setMediaTypeRequested(std::uint32_t type) {
    setAttributeAnnouncing(kTrackMediaTypeRequestedKey, Value(static_cast<std::int64_t>(type)), "mediaTypeRequested");
}

std::uint32_t QOTrack::mediaTypeToLoad() {
    const std::uint32_t type = mediaType();
    const std::uint32_t requested = mediaTypeRequested();
    if (requested != kTrackMediaTypeAny) return requested & type;
    const bool audio = type & kTrackMediaTypeAudio, video = type & kTrackMediaTypeVideo;
    if (audio && !video) return type | kTrackMediaTypeVideo;
    if (video && !audio) return type | kTrackMediaTypeAudio;
    return type;
}

bool QOTrack::shouldReplaceAudio() {
    const std::uint32_t type = mediaTypeToLoad();
    return (type & kTrackMediaTypeAudio) && !(type & kTrackMediaTypeVideo);
}

bool QOTrack::shouldReplaceVideo() {
    const std::uint32_t type = mediaTypeToLoad();
    return (type & kTrackMediaTypeVideo) && !(type & kTrackMediaTypeAudio);
}

std::string QOTrack::name() const { return attribute(kTrackNameKey).stringValue(); }
std::string QOTrack::artistValue() const { return attribute(kTrackArtistKey).stringValue(); }
std::string QOTrack::album() const { return attribute(kTrackAlbumKey).stringValue(); }
double QOTrack::durationValue() const { return attribute(kTrackDurationKey).floatValue(); }

Ref<Image> QOTrack::artworkImageWithSize(double width, double height) {
    Ref<Image> image = artworkImage();
    if (!image || width <= 0 || height <= 0) return image;
    const Size size = image->size();
    if (size.width <= 0 || size.height <= 0) return image;
    const double scale = std::min(width / size.width, height / size.height);
    const Size fitted{size.width * scale, size.height * scale};
    return Image::draw(fitted, image->scale(), [&](cairo_t* cr) {
        cairo_scale(cr, scale, scale);
        cairo_scale(cr, 1.0 / image->scale(), 1.0 / image->scale());
        cairo_set_source_surface(cr, image->surface(), 0, 0);
        cairo_paint(cr);
    });
}

std::optional<Url> QOTrack::publicURLForSpotifyURL(const Url& url, const std::string& webPlayer) {
    std::vector<std::string_view> parts;
    std::string_view text = url.string;
    for (std::size_t colon; (colon = text.find(':')) != std::string_view::npos; text.remove_prefix(colon + 1))
        parts.push_back(text.substr(0, colon));
    parts.push_back(text);
    if (parts.size() < 3 || webPlayer.empty()) return std::nullopt;
    std::string link = webPlayer;
    while (!link.empty() && link.back() == '/') link.pop_back();
    // Each part is one segment: a "/" or "?" inside an id stays inside it.
    for (std::size_t i = 1; i < parts.size(); ++i) link += "/" + percentEncode(parts[i]);
    return Url{link};
}

std::optional<Url> QOTrack::publicURLForSpotifyURL(const Url& url) {
    const auto& configuration = QOCSpotifySessionManager::sharedManager().configuration();
    return configuration ? publicURLForSpotifyURL(url, configuration->webPlayer) : std::nullopt;
}

std::optional<Url> QOTrack::publicURL() const {
    return isSpotifyTrack() ? publicURLForSpotifyURL(URL()) : std::nullopt;
}

namespace {

Ref<QUCSpotifyUserTracksGroup> savedTracksGroup() {
    Ref<QUCMediaLibrary> library = QUCMediaLibrary::sharedLibrary();
    if (!library) return nullptr;
    auto* source = dynamic_cast<QUCSpotifySource*>(library->mediaSourceForIdentifier("spotify").get());
    return source ? source->userTracksGroup() : nullptr;
}

}  // namespace

bool QOTrack::supportsSaving() const {
    return isSpotifyTrack() && QOCSpotifySessionManager::sharedManager().isSessionValid();
}

bool QOTrack::isSaved() {
    if (!supportsSaving()) return false;
    Ref<QUCSpotifyUserTracksGroup> group = savedTracksGroup();
    auto* media = dynamic_cast<QUCMediaObject*>(mediaObject().get());
    if (!group || !media) return false;
    const auto saved = group->mediaObjects();
    return saved && std::any_of(saved->begin(), saved->end(),
                                [media](const auto& object) { return object && media->isEqual(*object); });
}

void QOTrack::setSaved(bool saved) {
    if (!supportsSaving()) return;
    Ref<QUCSpotifyUserTracksGroup> group = savedTracksGroup();
    Ref<QUCMediaObject> media(dynamic_cast<QUCMediaObject*>(mediaObject().get()));
    if (!group || !media) return;
    auto request = saved ? group->addMediaObjectToUserTracks(media) : group->removeMediaObjectFromUserTracks(media);
    request.catchError([saved](const Ref<Error>& error) {
        AlertPresenter::shared().present(
            make<Alert>(localizedString(saved ? "spotifySaveTrackFailedTitle" : "spotifyUnsaveTrackFailedTitle"),
                        error ? error->localizedDescription() : std::string(), nullptr, localizedString("OK"),
                        std::vector<std::string>{}));
    });
}

bool QOTrack::isSpotifyTrack() const {
    if (className().find("Spotify") != std::string::npos) return true;
    return URL().string.starts_with("spotify");
}

std::optional<Date> QOTrack::historySessionEntryStartTime() const {
    Value date = attribute(kTrackPlaybackStartTimeKey);
    return date.kind() == Value::Kind::Date ? std::optional<Date>(date.dateValue()) : std::nullopt;
}

std::int64_t QOTrack::historySessionEntryTurntableNumber() const {
    return attribute(kTrackPlaybackDeckNumberKey).int64Value();
}

bool QOTrack::isEqual(const Object& other) const {
    auto* track = dynamic_cast<const QOTrack*>(&other);
    if (!track) return this == &other;
    if (this == track) return true;
    Object* mine = storedMediaObject();
    Object* theirs = track->storedMediaObject();
    if (mine && theirs) return mediaObjectsEqual(mine, theirs);
    return attributes_ == track->attributes_;
}

std::size_t QOTrack::hash() const {
    if (Object* media = storedMediaObject()) return mediaObjectHash(media);
    return dictionaryHash(attributes_);
}

bool mediaObjectsEqual(const Object* a, const Object* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    if (auto* track = dynamic_cast<const QOTrack*>(a)) return track->isEqual(*b);
    if (auto* media = dynamic_cast<const QUCMediaObject*>(a)) return media->isEqual(*b);
    if (auto* document = dynamic_cast<const PVMediaDocument*>(a)) return document->isEqual(*b);
    if (auto* item = dynamic_cast<const MusicItem*>(a)) {
        auto* other = dynamic_cast<const MusicItem*>(b);
        return other && other->persistentID() == item->persistentID();
    }
    if (auto* asset = dynamic_cast<const FileAsset*>(a)) {
        auto* other = dynamic_cast<const FileAsset*>(b);
        return other && other->URL() == asset->URL();
    }
    return false;
}

std::size_t mediaObjectHash(const Object* object) {
    if (!object) return 0;
    if (auto* track = dynamic_cast<const QOTrack*>(object)) return track->hash();
    if (auto* media = dynamic_cast<const QUCMediaObject*>(object)) return media->hash();
    if (auto* document = dynamic_cast<const PVMediaDocument*>(object)) return document->hash();
    if (auto* item = dynamic_cast<const MusicItem*>(object)) return std::hash<std::uint64_t>{}(item->persistentID());
    if (auto* asset = dynamic_cast<const FileAsset*>(object)) return std::hash<std::string>{}(asset->URL().string);
    return std::hash<const Object*>{}(object);
}

std::size_t dictionaryHash(const Dictionary& dictionary) {
    // Keys alone, combined without regard to order: equal dictionaries hash alike
    // whatever order their entries were made in.
    std::size_t h = dictionary.size();
    for (const auto& entry : dictionary) h += std::hash<std::string>{}(entry.first);
    return h;
}

}  // namespace mixlo
