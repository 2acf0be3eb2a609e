// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "Classes/LibraryScreens/PVMediaSearchDisplayViewController.h"
#include "Classes/LibraryScreens/PVMediaTabBarController.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSourceItem.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaTabLayout.h"

namespace mixlo {

// A source of the library: its sections in tabs along the bottom, in a tab
// bar controller filling the container. Subclasses choose the tabs
// (`updateTabBar`, run whenever the layout may have changed) and keep what
// they need across runs in a dictionary of the user defaults under
// `stateKey()`, saved when the container leaves the screen or the
// application resigns active and read back when its view loads; a restored
// tab is selected once the tabs are laid out for the window. A source with a
// queue shows it, in a full-screen tablet library in landscape, in a drawer
// at the right edge that a button in the tab bar opens and closes; whether
// the user left it open is kept with the state. The library controller makes
// containers by class name and shows one at a time. Main thread.
class PVMediaSourceViewController : public ViewController, public PVMediaTabBarControllerDelegate {
    MIXLO_OBJECT(PVMediaSourceViewController)
public:
    PVMediaSourceViewController();

    // Not retained.
    PVMediaLibraryController* library() const { return library_; }
    virtual void setLibrary(PVMediaLibraryController* library) { library_ = library; }
    PVMediaSourceItem& sourceItem() const { return *sourceItem_; }
    PVMediaTabBarController& tabController() const { return *tabs_; }
    // The screen of the selected tab (the one pushed in More, when there).
    ViewController* selectedScreen() const;

    // Opens the source picker from the source button of the shown screen's
    // bar (the More list's while it shows), on the next turn of the run
    // loop; nothing when that bar has none.
    void showSourceSwitcher();

    // The source's search host (none for a source without a search).
    PVMediaSearchDisplayViewController* searchController() const { return searchController_.get(); }
    // The library's display mode changed: the search leaves the tab it stood in for, at once.
    void displayModeDidChange(std::int32_t mode);

    // The navigation controller of the queue: the Queue tab where the tabs
    // list it, the drawer's content where they do not. None without a queue.
    virtual NavigationController* queueNavController() const { return nullptr; }
    // The user's choice: stays through rotations and layouts that cannot show the drawer.
    bool isQueueDrawOpen() const { return queueDrawOpen_; }
    // Places the queue button in the tab bar where the layout allows it, else
    // closes the drawer at once.
    virtual void updateFullScreenOptionButtons(bool animated);
    // Slide the drawer in (0.25 s, ease-in) or out (0.3 s) without changing the user's choice.
    void showQueue(bool animated);
    void hideQueue(bool animated);
    bool isQueueShown() const;
    // The queue button's action: opens or closes the drawer and records the choice.
    void toggleQueue();
    Button* queueButton() const { return queueButton_.get(); }
    View* queueContainerView() const { return queueContainerView_.get(); }

    // Rebuilds the tab list for the interface orientation (1-4).
    virtual void updateTabBar(std::int64_t) {}
    void tabBarControllerDidReOrderTabBarItems(PVMediaTabBarController&) override {}

    // Where the saved state lives ("" keeps none), and what goes in it.
    virtual std::string stateKey() const { return {}; }
    virtual Dictionary saveState() const { return {}; }
    virtual void restoreState(const Dictionary&) {}
    void initiateSaveState();

    void loadView() override;
    // The search's stack takes the source's tint.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void traitCollectionDidChange(const TraitCollection& previous) override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int from) override;
    // Each layout pass in a window: the tab list, the queue button and the
    // drawer follow the window, and a restored tab is selected.
    void viewDidLayoutSubviews();

protected:
    void setSearchController(Ref<PVMediaSearchDisplayViewController> display) {
        searchController_ = std::move(display);
    }
    std::int64_t orientation() const;
    // Where the tabs stand, for a source's tab rule: the popover of a tablet
    // library counts as compact, whatever the window's traits.
    PVMediaTabSituation tabSituation(std::int64_t orientation);
    // The selected tab's index stored under `key`, and read back.
    Dictionary selectedTabState(const char* key) const;
    void restoreSelectedTab(const Dictionary& state, const char* key);
    // The tabs' tags in their order, stored in the user defaults under `key`.
    void storeTabOrder(const char* key) const;
    // A tab's art from the library's bundle, drawn in the tint.
    static Ref<Image> tabImage(const std::string& name);
    // A screen in its own navigation stack, its tab item titled, tagged and
    // drawn; its bar of the registered view class `barClassName` (the kit's when empty).
    static Ref<NavigationController> makeTab(Ref<ViewController> screen, const char* title, std::int64_t tag,
                                             const char* image, const char* selectedImage,
                                             std::string barClassName = {});
    // Run with the theme's look (when the view loads and when the theme
    // changes): a source whose stacks have library bars styles them here.
    virtual void applyNavigationBarStyles() {}
    // Gives `stack`'s bar, when it is a library bar, the source's style of `suffix`.
    void styleNavigationBar(NavigationController& stack, const char* suffix = "NavigationBarStyles");

private:
    bool isFullScreen() const;
    bool isLandscape(std::int64_t orientation) const { return orientation == 3 || orientation == 4; }
    void applyTheme();
    void detachQueueFromDrawer();

    Ref<PVMediaSourceItem> sourceItem_;
    Ref<PVMediaTabBarController> tabs_;
    Ref<PVMediaSearchDisplayViewController> searchController_;
    // The search popover was open when the source left: it opens again on return.
    bool searchWasShownInPopover_ = false;
    PVMediaLibraryController* library_ = nullptr;
    Ref<NotificationObserver> resignObserver_;
    Ref<NotificationObserver> themeObserver_;
    // A selected tab read back before the tabs were laid out for the window.
    std::optional<std::size_t> restoredSelectedIndex_;
    bool queueDrawOpen_ = false;
    Ref<Button> queueButton_;
    Ref<View> queueContainerView_;
    // Bumped by each show and hide: a slide-out that ends after a new show leaves the queue in place.
    unsigned drawerGeneration_ = 0;
};

}  // namespace mixlo
