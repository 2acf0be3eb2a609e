// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVMediaSearchDisplayViewController.h"
#include "Classes/LibraryScreens/PVTSpotifyMediaGroupViewController.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// The streaming search's results: 0.4 s after the last change of the text
// the source is asked for it, and its "Results" group (songs, artists,
// albums, playlists) is shown. Only the answer for the display's current
// text is shown and ends the waiting; an older one only hides the spinner.
// An emptied text clears the results at once; Cancel while a search waits
// drops it and clears text and results. No matches show the
// "searchPlaceholderViewStyles" placeholder. Its bar carries nothing, nor do
// the screens pushed from it; full screen at a regular width it and they
// take the SearchFullScreen styles. Main thread.
class PVTSpotifySearchViewController : public PVTSpotifyMediaGroupViewController, public PVMediaSearchDisplayDelegate {
    MIXLO_OBJECT(PVTSpotifySearchViewController)
public:
    static constexpr double kSearchDelay = 0.4;

    PVTSpotifySearchViewController();
    ~PVTSpotifySearchViewController() override;

    PVMediaSearchDisplayViewController* searchController() const { return searchController_.lock().get(); }
    bool isSearching() const { return searching_; }
    // Waits for a pause in typing, then runs doSearch.
    void searchWithTerm(const std::string& term);
    void doSearch(const std::string& term);
    // Whether the full-screen search look applies (a tablet at a regular width).
    bool usesFullScreenLook() const;
    void updateThemeStyles();

    void updateNavigationButtons() override {}
    void updatePlaceholderState() override;
    void loadView() override;
    void viewWillAppear(bool animated) override;

    void searchDisplayControllerWillBeginSearch(PVMediaSearchDisplayViewController& display) override;
    void searchDisplayControllerShouldReloadForSearchString(PVMediaSearchDisplayViewController& display,
                                                            const std::string& text) override;
    void searchDisplayControllerWasCancelled(PVMediaSearchDisplayViewController& display) override;

protected:
    Ref<PVTSpotifyMediaGroupViewController> makeDrillDown(const QUCMediaGroup& group) override;

private:
    void showResults(Ref<QUCMediaGroup> group);

    WeakRef<PVMediaSearchDisplayViewController> searchController_;
    bool searching_ = false;
    bool noMatches_ = false;
    Ref<Timer> scheduled_;
};

}  // namespace mixlo
