// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVMediaCollectionsViewController.h"
#include "Classes/LibraryScreens/PVMediaQueueViewController.h"
#include "Classes/LibraryScreens/PVMediaSongsViewController.h"
#include "Classes/LibraryScreens/PVMediaTabBarController.h"

namespace mixlo {

// The device music library as a source of the library: its sections in
// tabs along the bottom. Which tabs, in which order and how many before
// "More" follow the layout (every tab on a wide tablet or a regular-width
// phone, no Queue tab in wide landscape; five places in narrow layouts, in
// the order the user set in the More list, stored under
// "PVMediaLibraryTabBarItemOrder"). This build has the Playlists, Songs,
// Artists, Queue, Albums and Genres sections; Songs is selected first. Main
// thread.
class PViTunesSourceViewController : public ViewController, public PVMediaTabBarControllerDelegate {
    MIXLO_OBJECT(PViTunesSourceViewController)
public:
    PViTunesSourceViewController();

    // Not retained. A tablet library in its popover (display mode 0) takes the narrow tab rules.
    void setLibrary(PVMediaLibraryController* library);
    PVMediaSongsViewController& songsViewController() const { return *songs_; }
    PVMediaQueueViewController& queueViewController() const { return *queue_; }
    PVMediaCollectionsViewController& playlistsViewController() const { return *playlists_; }
    PVMediaCollectionsViewController& artistsViewController() const { return *artists_; }
    PVMediaCollectionsViewController& albumsViewController() const { return *albums_; }
    PVMediaCollectionsViewController& genresViewController() const { return *genres_; }
    PVMediaTabBarController& tabController() const { return *tabs_; }
    // The screen of the selected tab (the one pushed in More, when there).
    ViewController* selectedScreen() const;

    // Rebuilds the tab list for the interface orientation (1-4); the same list again changes nothing.
    void updateTabBar(std::int64_t orientation);
    void tabBarControllerDidReOrderTabBarItems(PVMediaTabBarController& controller) override;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const TraitCollection& previous) override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;

private:
    struct Section {
        std::int64_t tag;
        Ref<NavigationController> stack;
    };
    std::int64_t orientation() const;

    Ref<PVMediaSongsViewController> songs_;
    Ref<PVMediaQueueViewController> queue_;
    Ref<PVMediaCollectionsViewController> playlists_, artists_, albums_, genres_;
    Ref<PVMediaTabBarController> tabs_;
    std::vector<Section> sections_;
    PVMediaLibraryController* library_ = nullptr;
};

}  // namespace mixlo
