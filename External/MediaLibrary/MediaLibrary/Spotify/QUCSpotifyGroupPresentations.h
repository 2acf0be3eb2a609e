// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupMediaObjectsPresentation.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationAbilities.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/PVCEchonestMetadataLookupOperation.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyList.h"

namespace mixlo {

// What the screens show for the streaming source's groups. Main thread.

// The group's media objects and, while the list behind them has pages to
// come, a page marker last; a screen asks for the next page when it shows
// the marker, and for tempo and key of the rows it shows.
class QUCSpotifyMediaGroupMediaObjectsPresentation : public QUCMediaGroupPresentation,
                                                     public QUCPageableMediaGroupPresentation,
                                                     public QUCMediaObjectExtendedMetadataMediaGroupPresentation {
    MIXLO_OBJECT(QUCSpotifyMediaGroupMediaObjectsPresentation)
public:
    // The list's next page; its failure becomes the presentation's error,
    // the rows already there stay.
    void loadNextPage() override;
    bool isLoadingPage() const override { return loadingPage_; }
    bool usePagePlaceholder() const override { return usePagePlaceholder_; }
    void setUsePagePlaceholder(bool use) override;
    // Asks tempo and key of the streamed tracks among the 25 rows from `index` on.
    void loadMediaObjectExtendedMetadata(std::int64_t index) override;

protected:
    void setupContent() override;
    // The list the pages come from: the media objects' one here.
    virtual Ref<QOCSpotifyList> pagedList() const;

    bool usePagePlaceholder_ = true;

private:
    bool loadingPage_ = false;
};

// The group's child groups, paged as above.
class QUCSpotifyMediaGroupChildMediaGroupsPresentation : public QUCSpotifyMediaGroupMediaObjectsPresentation {
    MIXLO_OBJECT(QUCSpotifyMediaGroupChildMediaGroupsPresentation)
protected:
    void setupContent() override;
    Ref<QOCSpotifyList> pagedList() const override;
};

// An album's tracks, paged, with a count of songs.
class QUCSpotifyAlbumGroupPresentation : public QUCSpotifyMediaGroupMediaObjectsPresentation,
                                         public QUCUserInterfaceOptionsMediaGroupPresentation,
                                         public QUCReloadableMediaGroupPresentation {
    MIXLO_OBJECT(QUCSpotifyAlbumGroupPresentation)
public:
    std::vector<std::int64_t> enabledUserInterfaceOptions() const override { return {0, 1}; }
    // "" for none, else "%d Song" or "%d Songs".
    std::string userInterfaceStatusString() const override;
    void reloadContent() override;
};

// A playlist's tracks in its order, narrowed by a search text and sortable
// by tempo, title, artist, time or key. A tempo or key sort first asks the
// service for every track's tempo and key once: until that answer is in,
// content is nil and the presentation is sorting (and loading). A sort is
// applied only once every page is in.
class QUCSpotifyPlaylistGroupPresentation : public QUCSpotifyMediaGroupMediaObjectsPresentation,
                                            public QUCSortableMediaGroupPresentation,
                                            public QUCUserInterfaceOptionsMediaGroupPresentation,
                                            public QUCReloadableMediaGroupPresentation,
                                            public QUCFilterableMediaGroupPresentation {
    MIXLO_OBJECT(QUCSpotifyPlaylistGroupPresentation)
public:
    QUCSpotifyPlaylistGroupPresentation();
    ~QUCSpotifyPlaylistGroupPresentation() override;

    bool isSorting() const override { return sorting_; }
    std::vector<Ref<QUCMediaGroupPresentationSortOption>> availableSortOptions() const override;
    Ref<QUCMediaGroupPresentationSortOption> sortOption() const override { return sortOption_; }
    void setSortOption(Ref<QUCMediaGroupPresentationSortOption> option) override;
    bool isLoading() const override;

    // "name", "artist" and "album".
    std::vector<std::string> filterableMediaObjectAttributes() const override;
    // A search text: a track stays when its name, artist or album contains
    // it, ignoring case and accents. Empty: no filter.
    std::string filterPredicate() const override { return filterPredicate_; }
    void setFilterPredicate(std::string predicate) override;

    std::vector<std::int64_t> enabledUserInterfaceOptions() const override { return {0, 1, 2}; }
    // "" for none, else "%d Song" or "%d Songs".
    std::string userInterfaceStatusString() const override;
    void reloadContent() override;

    // The group's media objects after the filter, in the playlist's order.
    const std::vector<Ref<QUCMediaObject>>& mediaObjects() const { return mediaObjects_; }
    const Ref<PVCEchonestMetadataLookupOperation>& echonestMetadataLookupOperation() const { return lookup_; }
    bool hasFetchedEchonestMetadataForSort() const { return fetchedForSort_; }

protected:
    void setupContent() override;
    void applySortOption();

private:
    void setSorting(bool sorting) { setAndNotify(sorting_, sorting, "sorting"); }
    void dropLookup();

    mutable std::vector<Ref<QUCMediaGroupPresentationSortOption>> options_;
    Ref<QUCMediaGroupPresentationSortOption> sortOption_;
    Ref<Observation> ascending_, circleOfFifths_;
    std::string filterPredicate_;
    std::vector<Ref<QUCMediaObject>> mediaObjects_;
    Ref<PVCEchonestMetadataLookupOperation> lookup_;
    bool fetchedForSort_ = false;
    bool sorting_ = false;
};

// The saved songs: nothing until every page is in, then newest first
// unless a sort option says otherwise.
class QUCSpotifyStarredPlaylistGroupPresentation : public QUCSpotifyPlaylistGroupPresentation {
    MIXLO_OBJECT(QUCSpotifyStarredPlaylistGroupPresentation)
public:
    void reloadContent() override;

protected:
    void setupContent() override;
};

// The saved songs' group, then the user's playlists; nil while there are none.
class QUCSpotifyPlaylistsGroupPresentation : public QUCMediaGroupPresentation,
                                             public QUCReloadableMediaGroupPresentation {
    MIXLO_OBJECT(QUCSpotifyPlaylistsGroupPresentation)
public:
    // The saved songs are fetched again when next opened.
    void reloadContent() override;

protected:
    void setupContent() override;
};

// An artist's page: "Popular Songs", then "Albums" (four and "Show all
// albums" when there are six or more).
class QUCSpotifyArtistGroupPresentation : public QUCMediaGroupPresentation,
                                          public QUCUserInterfaceOptionsMediaGroupPresentation,
                                          public QUCReloadableMediaGroupPresentation {
    MIXLO_OBJECT(QUCSpotifyArtistGroupPresentation)
public:
    std::vector<std::int64_t> enabledUserInterfaceOptions() const override { return {1}; }
    std::string userInterfaceStatusString() const override { return {}; }
    void reloadContent() override;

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
class QUCSpotifyMatchGroupPresentation : public QUCMediaGroupMediaObjectsPresentation,
                                         public QUCReloadableMediaGroupPresentation {
    MIXLO_OBJECT(QUCSpotifyMatchGroupPresentation)
public:
    void reloadContent() override;
};

}  // namespace mixlo
