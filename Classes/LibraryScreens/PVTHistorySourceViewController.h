// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVMediaQueueViewController.h"
#include "Classes/LibraryScreens/PVMediaSourceViewController.h"
#include "Classes/LibraryScreens/PVTHistoryViewController.h"

namespace mixlo {

// The play history as a source of the library: the sets ("Sessions", tag
// 40) and the automix queue ("Queue", 41) in tabs along the bottom. A tablet
// in regular width shows Sessions alone in landscape and both otherwise;
// everywhere else (a tablet library in its popover included) the tabs
// follow the order the user set in the More list
// ("PVHistoryTabBarItemOrder"). The selected tab comes back in the next run
// ("PVHistorySourceSelectedSection" in the saved state). It has no search.
// Main thread.
class PVTHistorySourceViewController : public PVMediaSourceViewController {
    MIXLO_OBJECT(PVTHistorySourceViewController)
public:
    PVTHistorySourceViewController();

    // Not retained. The sets come from the library's history data source and
    // the queue from its queue data source, read when the view loads.
    void setLibrary(PVMediaLibraryController* library) override;
    PVTHistoryViewController& historyViewController() const { return *history_; }
    PVMediaQueueViewController& queueViewController() const { return *queue_; }

    // Rebuilds the tab list; the same list again changes nothing.
    void updateTabBar(std::int64_t orientation) override;
    void tabBarControllerDidReOrderTabBarItems(PVMediaTabBarController& controller) override;

    std::string stateKey() const override { return "PVTHistorySourceViewController"; }
    Dictionary saveState() const override;
    void restoreState(const Dictionary& state) override;

    void loadView() override;

private:
    Ref<PVTHistoryViewController> history_;
    Ref<PVMediaQueueViewController> queue_;
    Ref<NavigationController> historyNav_, queueNav_;
};

}  // namespace mixlo
