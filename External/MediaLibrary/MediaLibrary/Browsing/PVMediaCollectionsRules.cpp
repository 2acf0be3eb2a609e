// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaCollectionsRules.h"

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaCollectionDataSource.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaQueryDataSource.h"
#include "platform/runtime/PropertyList.h"

namespace mixlo {

namespace {
constexpr const char* kSelectedPath = "selectedPath";
}  // namespace

const PVMediaCollectionsMember& collectionsMember(PVMediaCollectionsKind kind) {
    static const PVMediaCollectionsMember members[] = {
        {MediaGrouping::Artist, PVMediaGroupingTypeArtists, "Artists", "PVMediaArtistsViewController - Artists", true},
        {MediaGrouping::Album, PVMediaGroupingTypeAlbums, "Albums", "PVMediaAlbumsViewController - Albums", true},
        {MediaGrouping::Genre, PVMediaGroupingTypeGenres, "Genres", "PVMediaGenresViewController - Genres", true},
        {MediaGrouping::Playlist, PVMediaGroupingTypePlaylists, "Playlists",
         "PVMediaPlaylistsViewController - Playlists", false},
    };
    return members[static_cast<int>(kind)];
}

double collectionsMasterWidth(UserInterfaceIdiom idiom, double screenWidth) {
    if (idiom != UserInterfaceIdiom::Pad) return 200;
    return screenWidth > 1024 ? 300 : 250;
}

std::optional<PVMediaCollectionDetail> collectionDetail(PVMediaCollectionsKind kind, const Ref<Object>& entity,
                                                        Ref<MusicLibrary> library) {
    auto* collection = dynamic_cast<MusicCollection*>(entity.get());
    if (!collection) return PVMediaCollectionDetail{make<PVMediaCollectionDataSource>(nullptr), "", nullptr};
    const Ref<MusicCollection> chosen(collection);
    const Ref<MusicItem> representative = collection->representativeItem();
    switch (kind) {
    case PVMediaCollectionsKind::Artists:
    case PVMediaCollectionsKind::Genres: {
        const bool artists = kind == PVMediaCollectionsKind::Artists;
        const std::string name = !representative ? std::string()
                                 : artists       ? representative->artist()
                                                 : representative->genre();
        if (name.empty()) return std::nullopt;
        // The name reaches the query only as a bound value.
        auto songs = make<PVMediaQueryDataSource>(
            artists ? MediaGrouping::Album : MediaGrouping::Title,
            std::vector<MediaPredicate>{MediaPredicate::equal(artists ? "artist" : "genre", name)}, std::move(library));
        songs->setDisplaySections(true);
        if (artists) {
            songs->setSectionTitleProperty("albumTitle");
            songs->setSectionMode(1);
        }
        return PVMediaCollectionDetail{songs, name, chosen};
    }
    case PVMediaCollectionsKind::Albums:
        return PVMediaCollectionDetail{make<PVMediaCollectionDataSource>(chosen),
                                       representative ? representative->albumTitle() : std::string(), chosen};
    case PVMediaCollectionsKind::Playlists:
        return PVMediaCollectionDetail{make<PVMediaCollectionDataSource>(chosen), collection->name(), chosen};
    }
    return std::nullopt;
}

std::optional<IndexPath> collectionsDefaultSelection(const PVMediaDataSource& master,
                                                     std::optional<IndexPath> lastSelected) {
    if (lastSelected && master.containsItemWithIndexPath(*lastSelected)) return lastSelected;
    if (master.containsItemWithIndexPath({0, 0})) return IndexPath{0, 0};
    return std::nullopt;
}

std::optional<IndexPath> selectedPathFromState(const Value& state) {
    if (state.kind() != Value::Kind::Data) return std::nullopt;
    const Value archive = PropertyList::fromData(state.dataValue());
    if (archive.kind() != Value::Kind::Dictionary) return std::nullopt;
    const Value* found = archive.dictionaryValue().find(kSelectedPath);
    if (!found || found->kind() != Value::Kind::Array) return std::nullopt;
    const Array& path = found->arrayValue();
    if (path.size() != 2) return std::nullopt;
    for (const Value& index : path) {
        const Value::Kind k = index.kind();
        if (k != Value::Kind::Int32 && k != Value::Kind::Int64 && k != Value::Kind::UInt64) return std::nullopt;
        if (index.int64Value() < 0 || index.int64Value() > 1'000'000'000) return std::nullopt;
    }
    return IndexPath{path[0].intValue(), path[1].intValue()};
}

Value stateWithSelectedPath(std::optional<IndexPath> path) {
    Dictionary archive;
    if (path)
        archive.set(kSelectedPath, Value(Array{Value(std::int64_t{path->section}), Value(std::int64_t{path->row})}));
    return Value(PropertyList::toData(Value(std::move(archive)), PropertyList::Format::Binary));
}

}  // namespace mixlo
