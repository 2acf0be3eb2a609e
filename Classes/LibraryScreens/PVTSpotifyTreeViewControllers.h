// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVTMediaGroupsViewController.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVSpotifyNavigationButtons.h"
#include "platform/ui/entry/SearchBar.h"

namespace mixlo {

// A streaming tab shown as a tree of its groups beside the chosen group's
// tracks (regular width) or as a tree whose rows push (compact width). The
// pane and the pushed screens are streaming group screens keeping their
// state under the tab's own key; the bar is the tab's. Main thread.
class PVTSpotifyGroupsViewController : public PVTMediaGroupsViewController {
    MIXLO_OBJECT(PVTSpotifyGroupsViewController)
public:
    PVTSpotifyGroupsViewController(PVSpotifyTab tab, std::string groupStateKey);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    // Full screen at a regular width the bar in the navigation bar is the search display's.
    void viewDidAppear(bool animated) override;
    void traitCollectionDidChange(const TraitCollection& previous) override;
    void updateNavigationButtons();

protected:
    Ref<PVTMediaGroupViewController> makeMediaGroupViewController() override;
    void configure(PVTMediaGroupViewController& screen) const override;
    // The tab's icons on its group rows.
    void willDisplayCell(TableViewCell& cell, Object* item) override;

private:
    PVSpotifyTab tab_;
    std::string groupStateKey_;
    Ref<SearchBar> searchBar_;
};

// The Playlists tab: the saved songs first, then the user's playlists as the
// service lists them. Signing out empties the tree; signing in fills it again.
class PVTSpotifyPlaylistsViewController : public PVTSpotifyGroupsViewController {
    MIXLO_OBJECT(PVTSpotifyPlaylistsViewController)
public:
    PVTSpotifyPlaylistsViewController();
    void loadView() override;
    // The root list loads anew, whether or not its presentation reloads.
    void reloadRoot();

private:
    Ref<Observation> sessionObservation_;
};

// The Browse tab: the shipped categories and their playlists. At a compact
// width a category pushes its folder, a playlist its tracks. While the list
// loads, the tree and the pane are simply hidden: no spinner turns.
class PVTSpotifyBrowseViewController : public PVTSpotifyGroupsViewController {
    MIXLO_OBJECT(PVTSpotifyBrowseViewController)
public:
    PVTSpotifyBrowseViewController();
    void loadView() override;
    Ref<PVTMediaGroupViewController> viewControllerForMediaGroup(Ref<QUCMediaGroup> group) override;

protected:
    void showLoadingView(bool loading) override;
};

}  // namespace mixlo
