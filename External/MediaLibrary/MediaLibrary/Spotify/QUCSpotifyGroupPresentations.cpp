// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyGroupPresentations.h"

#include <algorithm>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationSection.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySource.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyTypeIdentifiers.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyUserTracksGroup.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCSpotifyMediaGroupMediaObjectsPresentation, QUCMediaGroupPresentation) {}
MIXLO_DEFINE_CLASS(QUCSpotifyMediaGroupChildMediaGroupsPresentation, QUCSpotifyMediaGroupMediaObjectsPresentation) {}
MIXLO_DEFINE_CLASS(QUCSpotifyPlaylistGroupPresentation, QUCSpotifyMediaGroupMediaObjectsPresentation) {}
MIXLO_DEFINE_CLASS(QUCSpotifyAlbumGroupPresentation, QUCSpotifyPlaylistGroupPresentation) {}
MIXLO_DEFINE_CLASS(QUCSpotifyStarredPlaylistGroupPresentation, QUCSpotifyPlaylistGroupPresentation) {}
MIXLO_DEFINE_CLASS(QUCSpotifyPlaylistsGroupPresentation, QUCMediaGroupPresentation) {}
MIXLO_DEFINE_CLASS(QUCSpotifyArtistGroupPresentation, QUCMediaGroupPresentation) {}
MIXLO_DEFINE_CLASS(QUCSpotifySearchResultsGroupPresentation, QUCMediaGroupPresentation) {}
MIXLO_DEFINE_CLASS(QUCSpotifyMatchGroupPresentation, QUCSpotifyMediaGroupMediaObjectsPresentation) {}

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

}  // namespace

Promise<Nothing> QUCSpotifyMediaGroupMediaObjectsPresentation::loadNextPage() {
    auto group = Ref<QUCSpotifyMediaGroup>(dynamic_cast<QUCSpotifyMediaGroup*>(mediaGroup().get()));
    Ref<QOCSpotifyList> list =
        group ? (group->mediaObjectsList() ? group->mediaObjectsList() : group->childGroupsList()) : nullptr;
    if (!list) return Promise<Nothing>::fulfilled({});
    setError(nullptr);
    notifyChange("loadingPage", [this] { loadingPage_ = true; });
    Promise<Nothing> done;
    WeakRef<QUCSpotifyMediaGroupMediaObjectsPresentation> weak(this);
    list->loadNextPage()
        .then([done](const Ref<QOCSpotifyListPage>&) { done.fulfil({}); })
        .catchError([weak, done](const Ref<Error>& error) {
            if (auto self = weak.lock()) self->setError(error);
            done.reject(error);
        })
        .always([weak] {
            if (auto self = weak.lock()) self->notifyChange("loadingPage", [&] { self->loadingPage_ = false; });
        });
    return done;
}

void QUCSpotifyMediaGroupMediaObjectsPresentation::setupContent() {
    Ref<QUCMediaGroup> group = mediaGroup();
    auto list = group ? group->mediaObjects() : std::nullopt;
    if (list)
        setContent(toValue(*list).arrayValue());
    else
        setContent(std::nullopt);
}

void QUCSpotifyMediaGroupChildMediaGroupsPresentation::setupContent() {
    Ref<QUCMediaGroup> group = mediaGroup();
    auto list = group ? group->childGroups() : std::nullopt;
    if (list)
        setContent(toValue(*list).arrayValue());
    else
        setContent(std::nullopt);
}

std::string QUCSpotifyPlaylistGroupPresentation::statusString() const {
    const std::size_t count = content() ? content()->size() : 0;
    if (count == 0) return {};
    return formatString(localizedString(count == 1 ? "%d Song" : "%d Songs"), {static_cast<std::int64_t>(count)});
}

void QUCSpotifyStarredPlaylistGroupPresentation::setupContent() {
    auto group = Ref<QUCSpotifyMediaGroup>(dynamic_cast<QUCSpotifyMediaGroup*>(mediaGroup().get()));
    auto objects = group ? group->mediaObjects() : std::nullopt;
    const Ref<QOCSpotifyList>& list = group ? group->mediaObjectsList() : nullptr;
    if (!objects || !list || !list->hasLoadedAllPages()) {
        setContent(std::nullopt);
        return;
    }
    QUCMediaGroup::ObjectList sorted = *objects;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Ref<QUCMediaObject>& a, const Ref<QUCMediaObject>& b) {
        return a->addedDate().dateValue().secondsSince1970 > b->addedDate().dateValue().secondsSince1970;
    });
    setContent(toValue(sorted).arrayValue());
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
