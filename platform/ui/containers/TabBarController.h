// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "platform/ui/NavigationController.h"
#include "platform/ui/containers/TabBar.h"

namespace mixlo {

// Controllers shown one at a time above a tab bar of their items. When
// there are more than fit (5 on a horizontally compact window, 8 on a
// regular one), the last visible tab is "More": a navigation stack whose
// table lists the rest and pushes the one chosen. Only the controller shown
// (or the More stack) is a child. Main thread only.
class TabBarController : public ViewController {
    MIXLO_OBJECT(TabBarController)
public:
    static constexpr std::size_t kCompactTabs = 5, kRegularTabs = 8;

    const std::vector<Ref<ViewController>>& viewControllers() const { return controllers_; }
    // Selects the first.
    void setViewControllers(std::vector<Ref<ViewController>> controllers);

    // The shown controller's index; one behind "More" shows it pushed there.
    std::size_t selectedIndex() const { return selected_; }
    void setSelectedIndex(std::size_t index);
    ViewController* selectedViewController() const;

    TabBar* tabBar() { return view(), bar_.get(); }
    // The tabs the bar shows now (the More item last when there is one).
    const std::vector<Ref<TabBarItem>>& visibleItems() { return tabBar()->items(); }
    // The stack behind "More"; null while every controller has a tab.
    NavigationController* moreNavigationController() const { return overflows() ? more_.get() : nullptr; }
    bool isShowingMore() const { return showingMore_; }

    void loadView() override;
    void traitCollectionDidChange(const TraitCollection& previous) override;

private:
    std::size_t tabLimit() const;
    bool overflows() const { return controllers_.size() > tabLimit(); }
    void rebuildBar();
    void tabTapped(TabBarItem& item);
    void show(ViewController* controller);
    void showMoreList();
    void pushFromMore(std::size_t index);

    std::vector<Ref<ViewController>> controllers_;
    std::size_t selected_ = 0;
    Ref<TabBar> bar_;
    Ref<TabBarItem> moreItem_;
    Ref<NavigationController> more_;
    Ref<ViewController> shown_;  // the child whose view fills the content area
    bool showingMore_ = false;
};

}  // namespace mixlo
