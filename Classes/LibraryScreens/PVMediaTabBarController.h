// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "Classes/LibraryScreens/PVMediaTabBar.h"
#include "Classes/LibraryScreens/PVMediaTabBarMoreViewController.h"
#include "platform/ui/NavigationController.h"

namespace mixlo {

class PVMediaTabBarController;

// Told after the user re-ordered the tabs in the More list (the source stores the order).
class PVMediaTabBarControllerDelegate {
public:
    virtual ~PVMediaTabBarControllerDelegate() = default;
    virtual void tabBarControllerDidReOrderTabBarItems(PVMediaTabBarController& controller) = 0;
};

// The sections of a library source above a `PVMediaTabBar`. The source sets
// the most places the bar has (`maxNumberOfTabs`); with more tabs, the last
// place is "More", whose list borrows the other tabs' screens. A caller may
// show a substitute in the current tab's place (the search does), dropped
// when the user leaves or re-taps the tab. Exchanges cross-fade over 0.3 s
// when animated. Next and previous tab stop at the ends. Main thread only.
class PVMediaTabBarController : public ViewController, public PVMediaTabBarDelegate {
    MIXLO_OBJECT(PVMediaTabBarController)
public:
    static constexpr std::size_t kNotFound = std::size_t(std::numeric_limits<std::int64_t>::max());
    static constexpr double kCrossFadeDuration = 0.3;

    PVMediaTabBarController();

    // Not retained.
    void setDelegate(PVMediaTabBarControllerDelegate* delegate) { delegate_ = delegate; }
    PVMediaTabBar* tabBar() { return view(), tabBar_.get(); }
    View* contentView() { return view(), contentView_.get(); }

    std::int64_t maxNumberOfTabs() const { return maxNumberOfTabs_; }
    // Takes effect at the next `setViewControllers`.
    void setMaxNumberOfTabs(std::int64_t max) { maxNumberOfTabs_ = max; }
    const std::vector<Ref<ViewController>>& viewControllers() const { return controllers_; }
    // Lays out the bar and the More list; the selected controller stays
    // selected when it is still listed, else the first is selected.
    // Observers of "viewControllers" hear each call.
    void setViewControllers(std::vector<Ref<ViewController>> controllers);

    ViewController* selectedViewController() const { return selected_.lock().get(); }
    void setSelectedViewController(ViewController* controller, bool animate = false);
    ViewController* visibleViewController() const { return visible_.get(); }
    // Shows a controller in the content area without changing the selection.
    void setVisibleViewController(ViewController* controller, bool animate = false);
    // The selected controller's place; with the More list on screen and
    // nothing pushed, the More item's; else `kNotFound`.
    std::size_t selectedIndex() const;
    // An index past the controllers changes nothing.
    void setSelectedIndex(std::size_t index);
    void selectNextTabBarItem();
    void selectPreviousTabBarItem();
    ViewController* viewControllerForTabBarItem(const TabBarItem* item) const;

    PVMediaTabBarMoreViewController& moreViewController() { return *more_; }
    NavigationController& moreNavController() { return *moreNav_; }
    TabBarItem& moreItem() { return tabBarItemOf(*moreNav_); }
    bool isMoreViewControllerVisible() const;
    TabBarItem* selectedTabBarItem() const { return selectedItem_.get(); }

    void setSubstituteViewControllerForCurrentTabBarItem(const Ref<ViewController>& controller, bool animate);
    void removeSubstituteViewController(ViewController* controller, bool animate);
    ViewController* substituteForTabBarItem(const TabBarItem* item) const;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void tabBarDidSelectItem(PVMediaTabBar& bar, TabBarItem& item) override;

    // The More list's calls.
    void moreListDidSelectViewController(ViewController* controller) {
        selected_ = WeakRef<ViewController>(controller);
    }
    void moreListDidCustomiseViewControllers(std::vector<Ref<ViewController>> controllers);

private:
    bool overflows() const { return controllers_.size() > std::size_t(std::max<std::int64_t>(maxNumberOfTabs_, 1)); }
    std::size_t barControllerCount() const;
    bool listedInMore(const ViewController* controller) const;
    std::vector<Ref<TabBarItem>> barItems() const;
    void showMoreList(bool animate);
    void swapViewController(ViewController* old, ViewController* incoming, bool animate);

    PVMediaTabBarControllerDelegate* delegate_ = nullptr;
    Ref<PVMediaTabBar> tabBar_;
    Ref<View> contentView_;
    std::vector<Ref<ViewController>> controllers_;
    std::int64_t maxNumberOfTabs_ = 0;
    WeakRef<ViewController> selected_;
    Ref<ViewController> visible_;
    Ref<TabBarItem> selectedItem_;
    Ref<PVMediaTabBarMoreViewController> more_;
    Ref<NavigationController> moreNav_;
    std::vector<std::pair<const TabBarItem*, Ref<ViewController>>> substitutes_;
    // Between viewWillAppear and viewDidAppear (a presentation's slide).
    bool appearing_ = false;
};

}  // namespace mixlo
