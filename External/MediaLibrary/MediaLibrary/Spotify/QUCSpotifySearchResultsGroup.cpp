// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySearchResultsGroup.h"

#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyGroupPresentations.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySource.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyTypeIdentifiers.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCSpotifySearchResultsGroup, QUCSpotifyMediaGroup) {}

QUCSpotifySearchResultsGroup::QUCSpotifySearchResultsGroup(const Ref<QOCSpotifySearchResult>& result,
                                                           QUCSpotifySource* source)
    : QUCSpotifyMediaGroup(source) {
    setTypeIdentifier(QUCSpotifySearchResultsTypeIdentifier);
    setName(localizedString("Results"));
    setPresentationClass(&QUCSpotifySearchResultsGroupPresentation::staticClassInfo());
    std::vector<Ref<QUCMediaGroup>> children;
    if (result && sessionManager()) {
        struct Section {
            const Ref<QOCSpotifyListPage>& page;
            const char* type;
            const char* name;
            bool objects;
            const ClassInfo* presentation;
        };
        const Section sections[] = {
            {result->tracks, QUCSpotifyTracksTypeIdentifier, "All Songs", true,
             &QUCSpotifyMediaGroupMediaObjectsPresentation::staticClassInfo()},
            {result->artists, QUCSpotifyArtistsTypeIdentifier, "All Artists", false,
             &QUCSpotifyMediaGroupChildMediaGroupsPresentation::staticClassInfo()},
            {result->albums, QUCSpotifyAlbumsTypeIdentifier, "All Albums", false,
             &QUCSpotifyMediaGroupChildMediaGroupsPresentation::staticClassInfo()},
            {result->playlists, QUCSpotifyPlaylistsTypeIdentifier, "All Playlists", false,
             &QUCSpotifyMediaGroupChildMediaGroupsPresentation::staticClassInfo()},
        };
        for (const Section& section : sections) {
            if (!section.page) continue;
            auto list = make<QOCSpotifyList>(*sessionManager());
            list->addPage(section.page);
            auto child = make<QUCSpotifyMediaGroup>(source);
            child->setTypeIdentifier(section.type);
            child->setName(localizedString(section.name));
            child->setPresentationClass(section.presentation);
            if (section.objects)
                child->setMediaObjectsList(list);
            else
                child->setChildGroupsList(list);
            children.push_back(child);
        }
    }
    setChildGroups(children);
    setLoaded(true);
}

}  // namespace mixlo
