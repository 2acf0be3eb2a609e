// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVTMediaGroupViewController.h"
#include "Classes/Widgets/Library/PVTSpotifyCurrentTrackTableHeaderView.h"
#include "platform/ui/entry/SearchBar.h"

namespace mixlo {

// The Match tab: streamed tracks the service recommends for the track
// playing on the decks (the history's "currentTrack"), always as a list,
// under a header showing that track and "Analyzing...", "1 matching track"
// or "N matching tracks". The lookup follows the current track, but only
// while the screen is in a window: a change meanwhile waits for the next
// appearance, and the same track again asks nothing. No usable track (not
// streamed and without an artist) shows the no-track placeholder and no
// header; a lookup that found nothing the no-result placeholder; a failure
// its text with "Try Again". Chosen tracks are reported with grouping 5.
// Main thread.
class PVTSpotifyMatchViewController : public PVTMediaGroupViewController {
    MIXLO_OBJECT(PVTSpotifyMatchViewController)
public:
    static constexpr double kHeaderHeight = 125;

    PVTSpotifyMatchViewController();
    ~PVTSpotifyMatchViewController() override;

    const Ref<Object>& currentTrack() const { return currentTrack_; }
    // A different track restarts the lookup (now, or when the screen next appears).
    void setCurrentTrack(Ref<Object> track);
    bool isCurrentTrackAvailableForMatch() const;
    bool needsLoadOnNextAppear() const { return needsLoadOnNextAppear_; }
    void loadContent();

    PVTSpotifyCurrentTrackTableHeaderView& nowPlayingTableHeaderView() { return view(), *header_; }
    // Whether the header stands over the list.
    bool showsTableHeaderView() const;
    void updateCurrentTrackHeader();
    void updatePlaceholderState() override;
    // The placeholder's area: under the header while it shows, else the whole view.
    Rect frameForPlaceholderLabel();

    bool isContentLayoutSupported(std::int64_t layout) const override { return layout != 1; }
    // "Try Again": the lookup for the same track runs anew.
    void reload() override;
    void updateNavigationButtons() override;

    void loadView() override;
    void viewDidAppear(bool animated) override;

private:
    void loadingDidChange(const Change& change);
    void placeHeader(bool shown);

    Ref<Object> currentTrack_;
    bool needsLoadOnNextAppear_ = false;
    bool noResult_ = false;
    Ref<PVTSpotifyCurrentTrackTableHeaderView> header_;
    Ref<SearchBar> searchBar_;
    Ref<Observation> currentTrackObservation_, loadingObservation_, contentObservation_;
};

}  // namespace mixlo
