// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVMediaQueueViewController.h"
#include "Classes/LibraryScreens/PVMediaSourceViewController.h"
#include "Classes/LibraryScreens/PVTVideosMediaGroupViewController.h"
#include "platform/ui/PopoverController.h"

namespace mixlo {

// The videos as a source of the library ("Videos", source 3): the featured
// demo videos (tag 20), the music folder's videos ("iTunes", 21), the
// videos folder's ("My Videos", 22), the automix queue (23) and the store
// (25, only when the build has a "PViTunesStoreViewController") in tabs
// along the bottom. A regular width shows every tab, the three video tabs
// alone in landscape; a compact one follows the order the user set
// ("PVVideosTabBarItemOrder"). The selected tab comes back in the next run
// ("PVVideosSourceSelectedSection"). Where the three video tabs stand alone
// (a full-screen tablet library in landscape) the queue is in the drawer
// that the tab bar's queue button opens. Main thread.
class PVTVideosSourceViewController : public PVMediaSourceViewController {
    MIXLO_OBJECT(PVTVideosSourceViewController)
public:
    PVTVideosSourceViewController();

    // Not retained. The queue comes from the library's queue data source.
    void setLibrary(PVMediaLibraryController* library) override;
    PVTVideosFeaturedVideosViewController& featuredVideosController() const { return *featured_; }
    PVTVideosiTunesVideosViewController& itunesVideosViewController() const { return *itunes_; }
    PVTVideosPhotosVideosViewController& photosVideosViewController() const { return *photos_; }
    PVMediaQueueViewController& queueViewController() const { return *queue_; }
    NavigationController* queueNavController() const override { return queueNav_.get(); }
    // The store's screen, when the build has one.
    ViewController* itunesStoreViewController() const { return store_.get(); }

    // In a regular width in landscape the store is a button at the bar's left
    // end (10 points in) instead of a tab; it opens the store in a popover,
    // once at a time, and the Store tab gets its screen back when the
    // popover closes.
    void updateFullScreenOptionButtons(bool animated) override;
    void showiTunesStore();
    Button& itunesStoreButton();
    PopoverController* itunesStorePopover() const { return storePopover_.get(); }
    NavigationController* itunesStoreNavController() const { return storeNav_.get(); }

    // Rebuilds the tab list; the same list again changes nothing.
    void updateTabBar(std::int64_t orientation) override;
    void tabBarControllerDidReOrderTabBarItems(PVMediaTabBarController& controller) override;

    std::string stateKey() const override { return "PVTVideosSourceViewController"; }
    Dictionary saveState() const override;
    void restoreState(const Dictionary& state) override;

    void loadView() override;

private:
    Ref<PVTVideosFeaturedVideosViewController> featured_;
    Ref<PVTVideosiTunesVideosViewController> itunes_;
    Ref<PVTVideosPhotosVideosViewController> photos_;
    Ref<PVMediaQueueViewController> queue_;
    Ref<ViewController> store_;
    Ref<NavigationController> featuredNav_, itunesNav_, photosNav_, queueNav_, storeNav_;
    Ref<Button> storeButton_;
    Ref<PopoverController> storePopover_;
};

}  // namespace mixlo
