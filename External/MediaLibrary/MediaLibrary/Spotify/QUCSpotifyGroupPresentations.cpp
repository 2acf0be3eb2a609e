// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyGroupPresentations.h"

#include <algorithm>

#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVCSortExtensions.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationPagePlaceholder.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationSection.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/PVCEchonestMetadataManager.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySource.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyTypeIdentifiers.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyUserTracksGroup.h"
#include "platform/media/MediaText.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCSpotifyMediaGroupMediaObjectsPresentation, QUCMediaGroupPresentation) {}
MIXLO_DEFINE_CLASS(QUCSpotifyMediaGroupChildMediaGroupsPresentation, QUCSpotifyMediaGroupMediaObjectsPresentation) {}
MIXLO_DEFINE_CLASS(QUCSpotifyPlaylistGroupPresentation, QUCSpotifyMediaGroupMediaObjectsPresentation) {
    using P = QUCSpotifyPlaylistGroupPresentation;
    builder.property("sorting", [](P& p) { return Value(p.isSorting()); })
        .property("loading", [](P& p) { return Value(p.isLoading()); })
        .dependsOn({"mediaGroup.loading", "sorting"});
}
MIXLO_DEFINE_CLASS(QUCSpotifyAlbumGroupPresentation, QUCSpotifyMediaGroupMediaObjectsPresentation) {}
MIXLO_DEFINE_CLASS(QUCSpotifyStarredPlaylistGroupPresentation, QUCSpotifyPlaylistGroupPresentation) {}
MIXLO_DEFINE_CLASS(QUCSpotifyPlaylistsGroupPresentation, QUCMediaGroupPresentation) {}
MIXLO_DEFINE_CLASS(QUCSpotifyArtistGroupPresentation, QUCMediaGroupPresentation) {}
MIXLO_DEFINE_CLASS(QUCSpotifySearchResultsGroupPresentation, QUCMediaGroupPresentation) {}
MIXLO_DEFINE_CLASS(QUCSpotifyMatchGroupPresentation, QUCMediaGroupMediaObjectsPresentation) {}

namespace {

// Appends one section of at most five rows: every item when five or fewer,
// else the first four and the child group itself as the show-all row.
void appendSection(Array& sections, Array& content, const std::string& name, const Array& items,
                   const Ref<QUCMediaGroup>& child) {
    if (items.empty()) return;
    const std::uint64_t start = content.size();
    if (items.size() <= 5) {
        content.insert(content.end(), items.begin(), items.end());
    } else {
        content.insert(content.end(), items.begin(), items.begin() + 4);
        content.push_back(Value(child));
    }
    sections.push_back(Value(QUCMediaGroupPresentationSection::presentationSectionWithName(
        localizedString(name), {start, content.size() - start})));
}

Array itemsOf(const Ref<QUCMediaGroup>& group, bool objects) {
    if (!group) return {};
    if (objects) return toValue(group->mediaObjects().value_or(QUCMediaGroup::ObjectList{})).arrayValue();
    return toValue(group->childGroups().value_or(QUCMediaGroup::GroupList{})).arrayValue();
}

Ref<QUCSpotifyMediaGroup> spotifyGroup(const QUCMediaGroupPresentation& p) {
    return Ref<QUCSpotifyMediaGroup>(dynamic_cast<QUCSpotifyMediaGroup*>(p.mediaGroup().get()));
}

// The rows and, while the list has pages to come (or there is no list to
// tell), the page marker last.
Array pagedContent(Array rows, bool usePlaceholder, const Ref<QOCSpotifyList>& list) {
    if (usePlaceholder && (!list || !list->hasLoadedAllPages()))
        rows.push_back(Value(make<QUCMediaGroupPresentationPagePlaceholder>()));
    return rows;
}

std::string songCount(const std::optional<Array>& content) {
    const std::size_t count = content ? content->size() : 0;
    if (count == 0) return {};
    return formatString(localizedString(count == 1 ? "%d Song" : "%d Songs"), {static_cast<std::int64_t>(count)});
}

// Whether the text's folded form holds the folded search text.
bool holds(const std::string& text, const std::string& foldedNeedle) {
    return foldText(text).find(foldedNeedle) != std::string::npos;
}

constexpr std::size_t kExtendedMetadataRows = 25;

}  // namespace

Ref<QOCSpotifyList> QUCSpotifyMediaGroupMediaObjectsPresentation::pagedList() const {
    auto group = spotifyGroup(*this);
    return group ? group->mediaObjectsList() : nullptr;
}

Ref<QOCSpotifyList> QUCSpotifyMediaGroupChildMediaGroupsPresentation::pagedList() const {
    auto group = spotifyGroup(*this);
    return group ? group->childGroupsList() : nullptr;
}

void QUCSpotifyMediaGroupMediaObjectsPresentation::loadNextPage() {
    Ref<QOCSpotifyList> list = pagedList();
    if (!list) return;
    setError(nullptr);
    notifyChange("loadingPage", [this] { loadingPage_ = true; });
    WeakRef<QUCSpotifyMediaGroupMediaObjectsPresentation> weak(this);
    list->loadNextPage()
        .catchError([weak](const Ref<Error>& error) {
            if (auto self = weak.lock()) self->setError(error);
        })
        .always([weak] {
            if (auto self = weak.lock()) self->notifyChange("loadingPage", [&] { self->loadingPage_ = false; });
        });
}

void QUCSpotifyMediaGroupMediaObjectsPresentation::setUsePagePlaceholder(bool use) {
    if (use == usePagePlaceholder_) return;
    notifyChange("usePagePlaceholder", [&] { usePagePlaceholder_ = use; });
    setupContent();
}

void QUCSpotifyMediaGroupMediaObjectsPresentation::loadMediaObjectExtendedMetadata(std::int64_t index) {
    const Array rows = content().value_or(Array{});
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) return;
    const auto first = static_cast<std::size_t>(index);
    const std::size_t end = first + std::min(kExtendedMetadataRows, rows.size() - first);
    auto group = spotifyGroup(*this);
    Ref<QUCSpotifySource> source = group ? group->spotifySource() : nullptr;
    PVCEchonestMetadataManager& manager = source ? source->metadataManager()
                                                 : PVCEchonestMetadataManager::sharedManager();
    for (std::size_t i = first; i < end; ++i)
        if (auto* object = dynamic_cast<QUCSpotifyMediaObject*>(rows[i].object()))
            manager.lookupMetadataForTrack(object->spotifyTrack());
}

void QUCSpotifyMediaGroupMediaObjectsPresentation::setupContent() {
    Ref<QUCMediaGroup> group = mediaGroup();
    auto list = group ? group->mediaObjects() : std::nullopt;
    if (list)
        setContent(pagedContent(toValue(*list).arrayValue(), usePagePlaceholder_, pagedList()));
    else
        setContent(std::nullopt);
}

void QUCSpotifyMediaGroupChildMediaGroupsPresentation::setupContent() {
    Ref<QUCMediaGroup> group = mediaGroup();
    auto list = group ? group->childGroups() : std::nullopt;
    if (list)
        setContent(pagedContent(toValue(*list).arrayValue(), usePagePlaceholder_, pagedList()));
    else
        setContent(std::nullopt);
}

std::string QUCSpotifyAlbumGroupPresentation::userInterfaceStatusString() const { return songCount(content()); }

void QUCSpotifyAlbumGroupPresentation::reloadContent() {
    if (auto group = spotifyGroup(*this)) group->loadMediaObjects();
}

QUCSpotifyPlaylistGroupPresentation::QUCSpotifyPlaylistGroupPresentation() {
    usePagePlaceholder_ = false;  // a playlist is shown whole, without a page marker
    circleOfFifths_ =
        UserDefaults::standard().observe(kMXSortKeysInCircleOfFifth, ObservingNone, [this](const Change&) {
            if (sortOption_ && sortOption_->mediaObjectAttributeName() == "key") applySortOption();
        });
}

QUCSpotifyPlaylistGroupPresentation::~QUCSpotifyPlaylistGroupPresentation() {
    if (circleOfFifths_) circleOfFifths_->invalidate();
    if (ascending_) ascending_->invalidate();
    dropLookup();
}

std::vector<Ref<QUCMediaGroupPresentationSortOption>> QUCSpotifyPlaylistGroupPresentation::availableSortOptions()
    const {
    if (options_.empty()) options_ = songSortOptions();
    return options_;
}

void QUCSpotifyPlaylistGroupPresentation::setSortOption(Ref<QUCMediaGroupPresentationSortOption> option) {
    if (ascending_) ascending_->invalidate();
    ascending_ = nullptr;
    sortOption_ = std::move(option);
    if (sortOption_)
        ascending_ = sortOption_->observe("ascending", ObservingNone, [this](const Change&) { applySortOption(); });
    applySortOption();
}

bool QUCSpotifyPlaylistGroupPresentation::isLoading() const {
    return sorting_ || QUCSpotifyMediaGroupMediaObjectsPresentation::isLoading();
}

std::vector<std::string> QUCSpotifyPlaylistGroupPresentation::filterableMediaObjectAttributes() const {
    return {"name", "artist", "album"};
}

void QUCSpotifyPlaylistGroupPresentation::setFilterPredicate(std::string predicate) {
    if (predicate == filterPredicate_) return;
    filterPredicate_ = std::move(predicate);
    setupContent();
}

std::string QUCSpotifyPlaylistGroupPresentation::userInterfaceStatusString() const { return songCount(content()); }

void QUCSpotifyPlaylistGroupPresentation::reloadContent() {
    if (auto group = spotifyGroup(*this)) group->loadMediaObjects();
}

void QUCSpotifyPlaylistGroupPresentation::dropLookup() {
    if (lookup_) lookup_->cancel();
    lookup_ = nullptr;
}

void QUCSpotifyPlaylistGroupPresentation::setupContent() {
    Ref<QUCMediaGroup> group = mediaGroup();
    const std::optional<QUCMediaGroup::ObjectList> objects = group ? group->mediaObjects() : std::nullopt;
    mediaObjects_.clear();
    const std::string needle = foldText(filterPredicate_);
    for (const auto& object : objects.value_or(QUCMediaGroup::ObjectList{}))
        if (needle.empty() || holds(object->name(), needle) || holds(object->artist(), needle) ||
            holds(object->album(), needle))
            mediaObjects_.push_back(object);
    if (!sortOption_) {
        if (objects)
            setContent(toValue(mediaObjects_).arrayValue());
        else
            setContent(std::nullopt);
        return;
    }
    if (!objects || objects->empty()) {
        // Nothing to sort: a running lookup is of no use now, and the next
        // tempo or key sort asks again.
        dropLookup();
        fetchedForSort_ = false;
        return;
    }
    // A sort of part of the list would reorder under the user as pages come in.
    Ref<QOCSpotifyList> list = pagedList();
    if (!list || list->hasLoadedAllPages()) applySortOption();
}

void QUCSpotifyPlaylistGroupPresentation::applySortOption() {
    if (!sortOption_) {
        setContent(toValue(mediaObjects_).arrayValue());
        setSorting(false);
        return;
    }
    const std::string& attribute = sortOption_->mediaObjectAttributeName();
    if ((attribute == "bpm" || attribute == "key") && !fetchedForSort_) {
        if (!lookup_) {
            std::vector<Ref<QOCSpotifyTrack>> tracks;
            auto group = spotifyGroup(*this);
            for (const auto& object :
                 group ? group->mediaObjects().value_or(QUCMediaGroup::ObjectList{}) : QUCMediaGroup::ObjectList{})
                if (&object->classInfo() == &QUCSpotifyMediaObject::staticClassInfo())
                    tracks.push_back(static_cast<QUCSpotifyMediaObject&>(*object).spotifyTrack());
            if (tracks.empty()) {
                // No streamed track to ask about: sort by what the rows hold.
                fetchedForSort_ = true;
                return applySortOption();
            }
            Ref<QUCSpotifySource> source = group->spotifySource();
            PVCEchonestMetadataManager& manager = source ? source->metadataManager()
                                                         : PVCEchonestMetadataManager::sharedManager();
            WeakRef<QUCSpotifyPlaylistGroupPresentation> weak(this);
            lookup_ = manager.lookupMetadataForTracks(tracks, [weak] {
                auto self = weak.lock();
                if (!self) return;
                self->fetchedForSort_ = true;
                self->lookup_ = nullptr;
                self->setSorting(false);
                self->applySortOption();
            });
        }
        setContent(std::nullopt);
        setSorting(true);
        return;
    }
    Array sorted;
    for (auto& object : sortedMediaObjects(mediaObjects_, attribute, sortOption_->ascending()))
        sorted.push_back(Value(std::move(object)));
    setContent(std::move(sorted));
    setSorting(false);
}

void QUCSpotifyStarredPlaylistGroupPresentation::setupContent() {
    auto group = spotifyGroup(*this);
    const Ref<QOCSpotifyList>& list = group ? group->mediaObjectsList() : nullptr;
    if (!group || !group->mediaObjects() || !list || !list->hasLoadedAllPages()) {
        setContent(std::nullopt);
        return;
    }
    QUCSpotifyPlaylistGroupPresentation::setupContent();
    if (sortOption()) return;
    std::vector<Ref<QUCMediaObject>> newestFirst = mediaObjects();
    std::stable_sort(
        newestFirst.begin(), newestFirst.end(), [](const Ref<QUCMediaObject>& a, const Ref<QUCMediaObject>& b) {
            return a->addedDate().dateValue().secondsSince1970 > b->addedDate().dateValue().secondsSince1970;
        });
    setContent(toValue(newestFirst).arrayValue());
}

void QUCSpotifyStarredPlaylistGroupPresentation::reloadContent() {
    setContent(std::nullopt);
    QUCSpotifyPlaylistGroupPresentation::reloadContent();
}

void QUCSpotifyPlaylistsGroupPresentation::reloadContent() {
    Ref<QUCMediaGroup> group = mediaGroup();
    if (!group) return;
    auto source = Ref<QUCSpotifySource>(dynamic_cast<QUCSpotifySource*>(group->source().get()));
    if (source && source->userTracksGroup()) source->userTracksGroup()->setMediaObjects(std::nullopt);
    if (auto spotify = spotifyGroup(*this)) spotify->loadChildGroups();
}

void QUCSpotifyArtistGroupPresentation::reloadContent() {
    if (auto group = spotifyGroup(*this)) group->loadChildGroups();
}

void QUCSpotifyMatchGroupPresentation::reloadContent() {
    if (auto group = spotifyGroup(*this)) group->loadMediaObjects();
}

void QUCSpotifyPlaylistsGroupPresentation::setupContent() {
    Ref<QUCMediaGroup> group = mediaGroup();
    auto playlists = group ? group->childGroups() : std::nullopt;
    if (!playlists || playlists->empty()) {
        setContent(std::nullopt);
        return;
    }
    Array content;
    auto source = Ref<QUCSpotifySource>(dynamic_cast<QUCSpotifySource*>(group->source().get()));
    if (source) content.push_back(Value(source->userTracksGroup()));
    for (const auto& playlist : *playlists) content.push_back(Value(playlist));
    setContent(std::move(content));
}

void QUCSpotifyArtistGroupPresentation::setupContent() {
    Ref<QUCMediaGroup> group = mediaGroup();
    Array sections, content;
    if (group) {
        Ref<QUCMediaGroup> top = group->childGroupWithTypeIdentifier(QUCSpotifyTopTracksTypeIdentifier);
        Array songs = itemsOf(top, true);
        if (!songs.empty()) {
            sections.push_back(Value(QUCMediaGroupPresentationSection::presentationSectionWithName(
                localizedString("Popular Songs"), {0, songs.size()})));
            content.insert(content.end(), songs.begin(), songs.end());
        }
        Ref<QUCMediaGroup> albums = group->childGroupWithTypeIdentifier(QUCSpotifyAlbumsTypeIdentifier);
        appendSection(sections, content, "Albums", itemsOf(albums, false), albums);
    }
    setSections(std::move(sections));
    setContent(std::move(content));
}

void QUCSpotifySearchResultsGroupPresentation::setupContent() {
    Ref<QUCMediaGroup> group = mediaGroup();
    Array sections, content;
    if (group) {
        const struct {
            const char* type;
            bool objects;
            const char* name;
        } kinds[] = {{QUCSpotifyTracksTypeIdentifier, true, "Songs"},
                     {QUCSpotifyArtistsTypeIdentifier, false, "Artists"},
                     {QUCSpotifyAlbumsTypeIdentifier, false, "Albums"},
                     {QUCSpotifyPlaylistsTypeIdentifier, false, "Playlists"}};
        for (const auto& kind : kinds) {
            Ref<QUCMediaGroup> child = group->childGroupWithTypeIdentifier(kind.type);
            appendSection(sections, content, kind.name, itemsOf(child, kind.objects), child);
        }
    }
    setSections(std::move(sections));
    setContent(std::move(content));
}

}  // namespace mixlo
