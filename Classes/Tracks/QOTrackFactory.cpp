// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/QOTrackFactory.h"

#include "Classes/Tracks/FileAsset.h"
#include "Classes/Tracks/MXMediaObjectTrack.h"
#include "Classes/Tracks/MXSpotifyMediaObjectTrack.h"
#include "Classes/Tracks/MXTBundledTrack.h"
#include "Classes/Tracks/MXTFileTrack.h"
#include "Classes/Tracks/MXTMediaDocumentTrack.h"
#include "Classes/Tracks/MXTMediaItemTrack.h"
#include "External/MediaLibrary/MediaLibrary/Documents/PVMediaDocument.h"
#include "platform/media/MusicItem.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"

namespace mixlo {

namespace {

// The kinds that may be stored whole. A stored archive names its kind; any
// other name is refused, so stored data never chooses what gets made.
using ArchiveDecoder = Ref<QOTrack> (*)(const Dictionary&);
const std::pair<const char*, ArchiveDecoder> kArchivedKinds[] = {
    {MXTMediaDocumentTrack::kArchiveClassName,
     [](const Dictionary& archive) -> Ref<QOTrack> { return MXTMediaDocumentTrack::trackWithArchive(archive); }},
    {MXSpotifyMediaObjectTrack::kArchiveClassName,
     [](const Dictionary& archive) -> Ref<QOTrack> { return MXSpotifyMediaObjectTrack::trackWithArchive(archive); }},
};

Ref<QOTrack> invalidArchive(const std::string& reason) {
    log("Warning: invalid media object: %@", reason);
    return nullptr;
}

}  // namespace

std::optional<Data> QOTrackFactory::archivedObjectData(const QOTrack& track) {
    auto archive = track.keyedArchive();
    if (!archive) return std::nullopt;
    Ref<Error> error;
    Data data = PropertyList::toData(Value(*archive), PropertyList::Format::Binary, &error);
    if (data.empty()) return std::nullopt;
    return data;
}

Ref<QOTrack> QOTrackFactory::trackFromArchivedObjectData(const Value& data) {
    if (data.kind() != Value::Kind::Data) return invalidArchive("archived object is not data");
    Ref<Error> error;
    Value archive = PropertyList::fromData(data.dataValue(), &error);
    if (archive.kind() != Value::Kind::Dictionary)
        return invalidArchive(error ? error->localizedDescription() : "archived object is not a dictionary");
    const std::string kind = archive.dictionaryValue().get("class").stringValue();
    for (const auto& [name, decode] : kArchivedKinds)
        if (kind == name) return decode(archive.dictionaryValue());
    return invalidArchive("class \"" + kind + "\" is not a track kind that can be archived");
}

Ref<QOTrack> QOTrackFactory::trackForMediaObject(const Value& object) {
    if (Object* o = object.object()) {
        if (auto* track = dynamic_cast<QOTrack*>(o)) return Ref<QOTrack>(track);
        if (auto item = object.objectAs<MusicItem>()) return MXTMediaItemTrack::trackWithMediaItem(object);
        if (auto streamed = object.objectAs<QUCSpotifyMediaObject>())
            return MXSpotifyMediaObjectTrack::trackWithMediaObject(streamed);
        if (object.objectAs<QUCMediaObject>()) return MXMediaObjectTrack::trackWithMediaObject(object);
        if (auto asset = object.objectAs<FileAsset>()) return MXTFileTrack::trackWithURLAsset(asset);
        if (auto document = object.objectAs<PVMediaDocument>())
            return MXTMediaDocumentTrack::trackWithMediaDocument(document);
    } else if (object.kind() == Value::Kind::Dictionary) {
        const Dictionary& dictionary = object.dictionaryValue();
        if (const Value* archived = dictionary.find(kTrackArchivedObjectKey))
            return trackFromArchivedObjectData(*archived);
        if (const Value* id = dictionary.find(kTrackPersistentIDKey)) {
            const std::string& text = id->stringValue();
            if (text.starts_with("spotify:")) return MXSpotifyMediaObjectTrack::trackWithAttributes(dictionary);
            if (text.starts_with("videos:") || text.starts_with("file:"))
                return MXMediaObjectTrack::trackWithAttributes(object);
            return MXTMediaItemTrack::trackWithAttributes(object);
        }
        if (dictionary.contains(kTrackFilenameKey)) return MXTBundledTrack::trackWithTrackDictionary(dictionary);
    } else if (object.kind() == Value::Kind::URL && object.urlValue().isFileURL()) {
        return MXTFileTrack::trackWithURL(object.urlValue());
    }
    log("Error: invalid media object: %@", object);
    return nullptr;
}

Dictionary QOTrackFactory::archivedTrack(QOTrack& track) {
    Dictionary archive;
    if (std::string id = track.persistentID(); !id.empty()) archive.set(kTrackPersistentIDKey, Value(id));
    for (const char* key : {kTrackNameKey, kTrackArtistKey, kTrackDurationKey})
        if (Value value = track.objectForKey(key); !value.isNilOrNull()) archive.set(key, value);
    if (auto bookmark = track.urlBookmarkData()) archive.set(kTrackURLBookmarkDataKey, Value(*bookmark));
    if (auto data = archivedObjectData(track)) archive.set(kTrackArchivedObjectKey, Value(*data));
    return archive;
}

}  // namespace mixlo
