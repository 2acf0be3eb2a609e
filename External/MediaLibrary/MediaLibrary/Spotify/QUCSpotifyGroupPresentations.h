// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentation.h"
#include "platform/runtime/Promise.h"

namespace mixlo {

// What the screens show for the streaming source's groups. Main thread.

// The group's media objects; a screen asks for the list's next page.
class QUCSpotifyMediaGroupMediaObjectsPresentation : public QUCMediaGroupPresentation {
    MIXLO_OBJECT(QUCSpotifyMediaGroupMediaObjectsPresentation)
public:
    // The bound list's next page; its failure becomes the presentation's error.
    Promise<Nothing> loadNextPage();
    bool isLoadingPage() const { return loadingPage_; }

protected:
    void setupContent() override;

private:
    bool loadingPage_ = false;
};

// The group's child groups, paged as above.
class QUCSpotifyMediaGroupChildMediaGroupsPresentation : public QUCSpotifyMediaGroupMediaObjectsPresentation {
    MIXLO_OBJECT(QUCSpotifyMediaGroupChildMediaGroupsPresentation)
protected:
    void setupContent() override;
};

// A playlist's or album's tracks in their order, with a count of songs.
class QUCSpotifyPlaylistGroupPresentation : public QUCSpotifyMediaGroupMediaObjectsPresentation {
    MIXLO_OBJECT(QUCSpotifyPlaylistGroupPresentation)
public:
    // "" for none, else "%d Song" or "%d Songs".
    std::string statusString() const;
};

class QUCSpotifyAlbumGroupPresentation : public QUCSpotifyPlaylistGroupPresentation {
    MIXLO_OBJECT(QUCSpotifyAlbumGroupPresentation)
};

// The saved songs, newest first, shown once every page is in.
class QUCSpotifyStarredPlaylistGroupPresentation : public QUCSpotifyPlaylistGroupPresentation {
    MIXLO_OBJECT(QUCSpotifyStarredPlaylistGroupPresentation)
protected:
    void setupContent() override;
};

// The saved songs' group, then the user's playlists; nil while there are none.
class QUCSpotifyPlaylistsGroupPresentation : public QUCMediaGroupPresentation {
    MIXLO_OBJECT(QUCSpotifyPlaylistsGroupPresentation)
protected:
    void setupContent() override;
};

// An artist's page: "Popular Songs", then "Albums" (four and "Show all
// albums" when there are six or more).
class QUCSpotifyArtistGroupPresentation : public QUCMediaGroupPresentation {
    MIXLO_OBJECT(QUCSpotifyArtistGroupPresentation)
public:
    std::string statusString() const { return {}; }

protected:
    void setupContent() override;
};

// A search's sections: songs, artists, albums and playlists, each of five
// rows at most, the fifth a show-all row (the child group) when six or more.
class QUCSpotifySearchResultsGroupPresentation : public QUCMediaGroupPresentation {
    MIXLO_OBJECT(QUCSpotifySearchResultsGroupPresentation)
protected:
    void setupContent() override;
};

// Match's results in the order they arrived.
class QUCSpotifyMatchGroupPresentation : public QUCSpotifyMediaGroupMediaObjectsPresentation {
    MIXLO_OBJECT(QUCSpotifyMatchGroupPresentation)
};

}  // namespace mixlo
