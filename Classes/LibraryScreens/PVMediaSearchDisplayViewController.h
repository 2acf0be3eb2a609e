// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/entry/SearchBar.h"

namespace mixlo {

class PVMediaSearchDisplayViewController;

// Whether a source's search results take the full-screen search look: its
// container is on a tablet at a regular width. The results themselves can't
// tell, as the display lays them out at a compact width; null is false.
bool usesFullScreenSearchLook(const ViewController* sourceContainer);

// What the display reports: normally to the results screen, which searches.
class PVMediaSearchDisplayDelegate {
public:
    virtual ~PVMediaSearchDisplayDelegate() = default;
    virtual void searchDisplayControllerWillBeginSearch(PVMediaSearchDisplayViewController& display) = 0;
    // The bar's text changed to something other than `searchText` (already updated).
    virtual void searchDisplayControllerShouldReloadForSearchString(PVMediaSearchDisplayViewController& display,
                                                                    const std::string& text) = 0;
    virtual void searchDisplayControllerWasCancelled(PVMediaSearchDisplayViewController& display) = 0;
};

// A source's search host. It drives whichever search bar the shown section
// screen handed over, reports the typed text to its delegate and decides
// where the results screen (in a navigation stack of its own) appears: in
// the compact panel, or at a compact width, in place of the current tab
// (the section screen makes it the tab's substitute), with the bar as the
// title and Cancel on the right; full screen at a regular width, in a
// 320 x 480 popover hanging below the bar. Main thread only.
class PVMediaSearchDisplayViewController : public ViewController, public SearchBarDelegate {
    MIXLO_OBJECT(PVMediaSearchDisplayViewController)
public:
    static constexpr Size kPopoverSize{320, 480};

    PVMediaSearchDisplayViewController() = default;
    ~PVMediaSearchDisplayViewController() override;

    // Made on first use; its root is the results screen.
    NavigationController& hostingNavigationController();
    // The tint of the stack's view (the source's, so the results look like
    // the source in a popover too). Kept until that view is made: setting it
    // loads no screen.
    void setHostingTintColor(Ref<Color> tint);
    // Not retained.
    void setDelegate(PVMediaSearchDisplayDelegate* delegate) { delegate_ = delegate; }
    ViewController* searchViewController() const { return searchViewController_.get(); }
    void setSearchViewController(Ref<ViewController> controller);

    SearchBar* searchBar() const { return searchBar_.get(); }
    // Takes the bar over (its text becomes `searchText`); the old bar is let go.
    void setSearchBar(SearchBar* bar);
    const std::string& searchText() const { return searchText_; }
    // Writes the text into the bar too.
    void setSearchText(const std::string& text);

    // 0 the compact panel, 1 full screen.
    std::int32_t displayMode() const { return displayMode_; }
    void setDisplayMode(std::int32_t mode);

    // Shows, updates or closes the popover (full screen at a regular width only).
    void showSearchController();
    // Dismisses the popover at once.
    void close();
    bool isShownInPopover() const { return shownInPopover_; }
    PopoverController* popoverDisplayController() const { return popover_.get(); }
    // The results screen's Cancel: tells the delegate, then leaves the tab it stood in for.
    void cancel();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void traitCollectionDidChange(const TraitCollection& previous) override;

    void searchBarTextDidBeginEditing(SearchBar& bar) override;
    void searchBarTextDidChange(SearchBar& bar, const std::string& text) override;
    void searchBarCancelButtonClicked(SearchBar& bar) override;

private:
    bool compactLayout() const;

    PVMediaSearchDisplayDelegate* delegate_ = nullptr;
    Ref<ViewController> searchViewController_;
    Ref<NavigationController> hosting_;
    Ref<Color> hostingTint_;
    Ref<SearchBar> searchBar_;
    std::string searchText_;
    std::int32_t displayMode_ = 0;
    Ref<PopoverController> popover_;
    bool shownInPopover_ = false;
};

}  // namespace mixlo
