// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVDocumentsViewController.h"
#include "Classes/LibraryScreens/PVMediaCollectionsViewController.h"
#include "Classes/LibraryScreens/PVMediaQueueViewController.h"
#include "Classes/LibraryScreens/PVMediaSearchViewController.h"
#include "Classes/LibraryScreens/PVMediaSongsViewController.h"
#include "Classes/LibraryScreens/PVMediaSourceViewController.h"

namespace mixlo {

// The device music library as a source of the library: its sections in
// tabs along the bottom. Which tabs, in which order and how many before
// "More" follow the layout (every tab on a wide tablet or a regular-width
// phone, no Queue tab in wide landscape; five places in narrow layouts, in
// the order the user set in the More list, stored under
// "PVMediaLibraryTabBarItemOrder"). This build has the Playlists, Songs,
// Artists, Queue, Albums, Genres and My Files sections; Songs is selected first, and
// the selected tab comes back in the next run
// ("PViTunesSourceSelectedSection" in the saved state). Main thread.
class PViTunesSourceViewController : public PVMediaSourceViewController {
    MIXLO_OBJECT(PViTunesSourceViewController)
public:
    PViTunesSourceViewController();

    // Not retained. A tablet library in its popover (display mode 0) takes the narrow tab rules.
    void setLibrary(PVMediaLibraryController* library) override;
    PVMediaSongsViewController& songsViewController() const { return *songs_; }
    PVMediaQueueViewController& queueViewController() const { return *queue_; }
    PVMediaCollectionsViewController& playlistsViewController() const { return *playlists_; }
    PVMediaCollectionsViewController& artistsViewController() const { return *artists_; }
    PVMediaCollectionsViewController& albumsViewController() const { return *albums_; }
    PVMediaCollectionsViewController& genresViewController() const { return *genres_; }
    PVDocumentsViewController& documentsViewController() const { return *documents_; }

    NavigationController* queueNavController() const override;

    // Rebuilds the tab list for the interface orientation (1-4); the same list again changes nothing.
    void updateTabBar(std::int64_t orientation) override;
    void tabBarControllerDidReOrderTabBarItems(PVMediaTabBarController& controller) override;

    std::string stateKey() const override { return "PViTunesSourceViewController"; }
    Dictionary saveState() const override;
    void restoreState(const Dictionary& state) override;

    void loadView() override;

private:
    struct Section {
        std::int64_t tag;
        Ref<NavigationController> stack;
    };
    Ref<PVMediaSongsViewController> songs_;
    Ref<PVMediaQueueViewController> queue_;
    Ref<PVMediaCollectionsViewController> playlists_, artists_, albums_, genres_;
    Ref<PVDocumentsViewController> documents_;
    Ref<PVMediaSearchViewController> search_;
    std::vector<Section> sections_;
};

}  // namespace mixlo
