// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVMediaSearchDisplayViewController.h"
#include "Classes/LibraryScreens/PVTSpotifyMediaGroupViewController.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// The streaming search's results: 0.4 s after the last change of the text
// the source is asked for it, and its "Results" group (songs, artists,
// albums, playlists) is shown. Only the answer for the display's current
// text is shown and ends the waiting; an older one only hides the spinner.
// An emptied text clears the results at once; Cancel while a search waits
// drops it and clears text and results. No matches show the
// "searchPlaceholderViewStyles" placeholder. Its bar carries nothing, nor do
// the screens pushed from it; on a tablet at a regular width it, they and
// the bar take the SearchFullScreen styles and the search background, else
// the source's usual styles. Main thread.
class PVTSpotifySearchViewController : public PVTSpotifyMediaGroupViewController, public PVMediaSearchDisplayDelegate {
    MIXLO_OBJECT(PVTSpotifySearchViewController)
public:
    static constexpr double kSearchDelay = 0.4;

    PVTSpotifySearchViewController();
    ~PVTSpotifySearchViewController() override;

    PVMediaSearchDisplayViewController* searchController() const { return searchController_.lock().get(); }
    // The container whose traits choose the look.
    void setSourceViewController(ViewController* source) { source_ = WeakRef<ViewController>(source); }
    bool isSearching() const { return searching_; }
    // Waits for a pause in typing, then runs doSearch.
    void searchWithTerm(const std::string& term);
    void doSearch(const std::string& term);
    // Whether the full-screen search look applies (the source container on a tablet at a regular width).
    bool usesFullScreenLook() const;
    // The list's style names for the look: "spotifySearchFullScreen…" or the usual "spotify…".
    ThemeStyleNames searchStyleNames() const;
    // This screen, every group screen on its stack and its bar take the look's styles.
    void updateThemeStyles();

    void updateNavigationButtons() override {}
    void updatePlaceholderState() override;
    void loadView() override;
    void viewWillAppear(bool animated) override;
    // The look follows the width.
    void traitCollectionDidChange(const TraitCollection& previous) override;

    void searchDisplayControllerWillBeginSearch(PVMediaSearchDisplayViewController& display) override;
    void searchDisplayControllerShouldReloadForSearchString(PVMediaSearchDisplayViewController& display,
                                                            const std::string& text) override;
    void searchDisplayControllerWasCancelled(PVMediaSearchDisplayViewController& display) override;

protected:
    Ref<PVTSpotifyMediaGroupViewController> makeDrillDown(const QUCMediaGroup& group) override;

private:
    void showResults(Ref<QUCMediaGroup> group);
    void applySearchLook(PVTMediaGroupViewController& screen) const;

    WeakRef<PVMediaSearchDisplayViewController> searchController_;
    WeakRef<ViewController> source_;
    bool searching_ = false;
    bool noMatches_ = false;
    Ref<Timer> scheduled_;
    Ref<NotificationObserver> themeObserver_;
};

}  // namespace mixlo
