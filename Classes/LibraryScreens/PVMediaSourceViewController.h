// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
// application resigns active and read back when its view loads. The library
// controller makes containers by class name and shows one at a time. Main
// thread.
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

    // Rebuilds the tab list for the interface orientation (1-4).
    virtual void updateTabBar(std::int64_t) {}
    void tabBarControllerDidReOrderTabBarItems(PVMediaTabBarController&) override {}

    // Where the saved state lives ("" keeps none), and what goes in it.
    virtual std::string stateKey() const { return {}; }
    virtual Dictionary saveState() const { return {}; }
    virtual void restoreState(const Dictionary&) {}
    void initiateSaveState();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void traitCollectionDidChange(const TraitCollection& previous) override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;

protected:
    std::int64_t orientation() const;
    // Where the tabs stand, for a source's tab rule: the popover of a tablet
    // library counts as compact, whatever the window's traits.
    PVMediaTabSituation tabSituation(std::int64_t orientation);
    // The selected tab's index stored under `key`, and read back.
    Dictionary selectedTabState(const char* key) const;
    void restoreSelectedTab(const Dictionary& state, const char* key);
    // The tabs' tags in their order, stored in the user defaults under `key`.
    void storeTabOrder(const char* key) const;

private:
    Ref<PVMediaSourceItem> sourceItem_;
    Ref<PVMediaTabBarController> tabs_;
    PVMediaLibraryController* library_ = nullptr;
    Ref<NotificationObserver> resignObserver_;
};

}  // namespace mixlo
