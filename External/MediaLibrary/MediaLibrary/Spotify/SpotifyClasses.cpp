// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Spotify/SpotifyClasses.h"

#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyAlbumGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyArtistGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyBrowseGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyGroupPresentations.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMatchGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyPlaylistGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyPlaylistsGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySearchResultsGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySource.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyUserTracksGroup.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerSpotifyClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &QUCSpotifySource::staticClassInfo(),
             &QUCSpotifyMediaObject::staticClassInfo(),
             &QUCSpotifyMediaGroup::staticClassInfo(),
             &QUCSpotifyPlaylistsGroup::staticClassInfo(),
             &QUCSpotifyPlaylistGroup::staticClassInfo(),
             &QUCSpotifyChartsGroup::staticClassInfo(),
             &QUCSpotifyAlbumGroup::staticClassInfo(),
             &QUCSpotifyArtistGroup::staticClassInfo(),
             &QUCSpotifyBrowseGroup::staticClassInfo(),
             &QUCSpotifyStaticBrowseCategoryGroup::staticClassInfo(),
             &QUCSpotifySearchResultsGroup::staticClassInfo(),
             &QUCSpotifyUserTracksGroup::staticClassInfo(),
             &QUCSpotifyMatchGroup::staticClassInfo(),
             &QUCSpotifyMediaGroupMediaObjectsPresentation::staticClassInfo(),
             &QUCSpotifyMediaGroupChildMediaGroupsPresentation::staticClassInfo(),
             &QUCSpotifyPlaylistGroupPresentation::staticClassInfo(),
             &QUCSpotifyAlbumGroupPresentation::staticClassInfo(),
             &QUCSpotifyStarredPlaylistGroupPresentation::staticClassInfo(),
             &QUCSpotifyPlaylistsGroupPresentation::staticClassInfo(),
             &QUCSpotifyArtistGroupPresentation::staticClassInfo(),
             &QUCSpotifySearchResultsGroupPresentation::staticClassInfo(),
             &QUCSpotifyMatchGroupPresentation::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
