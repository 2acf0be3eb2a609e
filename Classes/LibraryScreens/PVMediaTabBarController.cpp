// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaTabBarController.h"

#include <algorithm>

#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaTabBarController, ViewController) { builder.mainThreadOnly(); }

PVMediaTabBarController::PVMediaTabBarController()
    : more_(make<PVMediaTabBarMoreViewController>()),
      moreNav_(make<NavigationController>(more_, "PVMediaNavigationBar")) {
    more_->setDelegate(this);
    tabBarItemOf(*moreNav_).setTitle(localizedString("More"));
}

void PVMediaTabBarController::loadView() {
    auto root = make<View>(Rect{0, 0, 320, 480});
    root->setOpaque(false);
    contentView_ = make<View>(root->bounds());
    contentView_->setOpaque(false);
    contentView_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    root->addSubview(contentView_);
    tabBar_ = make<PVMediaTabBar>(Rect{0, 480 - TabBar::kHeight, 320, TabBar::kHeight});
    tabBar_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
    tabBar_->setDelegate(this);
    tabBar_->setThemeStyleName("tabBarStyles");
    root->addSubview(tabBar_);
    setView(root);
    tabBar_->setItems(barItems());
    tabBar_->setSelectedItem(selectedItem_.get());
    if (visible_) swapViewController(nullptr, visible_.get(), false);
}

std::size_t PVMediaTabBarController::barControllerCount() const {
    return overflows() ? std::size_t(maxNumberOfTabs_ - 1) : controllers_.size();
}

bool PVMediaTabBarController::listedInMore(const ViewController* controller) const {
    const auto& listed = more_->viewControllers();
    return std::any_of(listed.begin(), listed.end(), [controller](const auto& c) { return c.get() == controller; });
}

std::vector<Ref<TabBarItem>> PVMediaTabBarController::barItems() const {
    std::vector<Ref<TabBarItem>> items;
    for (std::size_t i = 0; i < barControllerCount(); ++i) items.emplace_back(&tabBarItemOf(*controllers_[i]));
    if (overflows()) items.emplace_back(&tabBarItemOf(*moreNav_));
    return items;
}

void PVMediaTabBarController::setViewControllers(std::vector<Ref<ViewController>> controllers) {
    if (visible_) {
        if (visible_->isViewLoaded()) visible_->view()->removeFromSuperview();
        visible_->willMoveToParentViewController(nullptr);
        visible_->removeFromParentViewController();
        visible_ = nullptr;
    }
    more_->reset();
    willChange(ChangeKind::Setting, {}, "viewControllers");
    controllers_ = std::move(controllers);
    if (tabBar_) tabBar_->setItems(barItems());
    more_->setViewControllers(overflows()
                                  ? std::vector<Ref<ViewController>>(
                                        controllers_.begin() + std::ptrdiff_t(barControllerCount()), controllers_.end())
                                  : std::vector<Ref<ViewController>>{});
    ViewController* keep = selectedViewController();
    auto found =
        std::find_if(controllers_.begin(), controllers_.end(), [keep](const auto& c) { return c.get() == keep; });
    if (keep && found != controllers_.end())
        setSelectedViewController(keep);
    else if (!controllers_.empty())
        setSelectedViewController(controllers_.front().get());
    didChange(ChangeKind::Setting, {}, "viewControllers");
}

void PVMediaTabBarController::setSelectedViewController(ViewController* controller, bool animate) {
    selected_ = WeakRef<ViewController>(controller);
    if (!controller) return;
    TabBarItem* item = listedInMore(controller) ? &moreItem() : &tabBarItemOf(*controller);
    if (tabBar_ && tabBar_->selectedItem() != item) tabBar_->setSelectedItem(item);
    selectedItem_ = Ref<TabBarItem>(item);
    setVisibleViewController(controller, animate);
}

void PVMediaTabBarController::setVisibleViewController(ViewController* controller, bool animate) {
    if (!controller) return;
    Ref<ViewController> keep(controller);
    const bool more = listedInMore(controller);
    Ref<ViewController> target = more ? Ref<ViewController>(moreNav_) : keep;
    Ref<ViewController> old = std::exchange(visible_, target);
    if (old != target) swapViewController(old.get(), target.get(), animate);
    if (more) more_->showViewController(keep, false);
}

void PVMediaTabBarController::showMoreList(bool animate) {
    setVisibleViewController(moreNav_.get(), animate);
    selected_ = WeakRef<ViewController>(more_->currentViewController());
}

std::size_t PVMediaTabBarController::selectedIndex() const {
    ViewController* selected = selectedViewController();
    if (selected) {
        for (std::size_t i = 0; i < controllers_.size(); ++i)
            if (controllers_[i].get() == selected) return i;
        return kNotFound;
    }
    if (visible_.get() == moreNav_.get() && overflows()) return std::size_t(maxNumberOfTabs_ - 1);
    return kNotFound;
}

void PVMediaTabBarController::setSelectedIndex(std::size_t index) {
    if (index < controllers_.size()) setSelectedViewController(controllers_[index].get());
}

ViewController* PVMediaTabBarController::viewControllerForTabBarItem(const TabBarItem* item) const {
    for (const Ref<ViewController>& c : controllers_)
        if (&tabBarItemOf(*c) == item) return c.get();
    return nullptr;
}

bool PVMediaTabBarController::isMoreViewControllerVisible() const {
    return tabBar_ && tabBar_->selectedItem() == &tabBarItemOf(*moreNav_);
}

ViewController* PVMediaTabBarController::substituteForTabBarItem(const TabBarItem* item) const {
    for (const auto& [key, controller] : substitutes_)
        if (key == item) return controller.get();
    return nullptr;
}

void PVMediaTabBarController::setSubstituteViewControllerForCurrentTabBarItem(const Ref<ViewController>& controller,
                                                                              bool animate) {
    if (!controller) return;
    const TabBarItem* item = selectedItem_.get();
    auto old =
        std::find_if(substitutes_.begin(), substitutes_.end(), [item](const auto& e) { return e.first == item; });
    if (old != substitutes_.end())
        old->second = controller;
    else
        substitutes_.emplace_back(item, controller);
    setVisibleViewController(controller.get(), animate);
}

void PVMediaTabBarController::removeSubstituteViewController(ViewController* controller, bool animate) {
    auto entry = std::find_if(substitutes_.begin(), substitutes_.end(),
                              [controller](const auto& e) { return e.second.get() == controller; });
    if (entry == substitutes_.end()) return;
    const TabBarItem* item = entry->first;
    Ref<ViewController> keep = entry->second;
    substitutes_.erase(entry);
    if (item != selectedItem_.get()) return;
    if (item == &moreItem())
        showMoreList(animate);
    else
        setSelectedViewController(viewControllerForTabBarItem(item), animate);
}

void PVMediaTabBarController::tabBarDidSelectItem(PVMediaTabBar&, TabBarItem& item) {
    Ref<TabBarItem> keepItem(&item);
    if (&item == selectedItem_.get()) {
        if (ViewController* substitute = substituteForTabBarItem(&item)) {
            Ref<ViewController> keep(substitute);
            removeSubstituteViewController(substitute, true);
        } else if (auto* nav = dynamic_cast<NavigationController*>(visible_.get())) {
            nav->popToRootViewControllerAnimated(true);
        }
        return;
    }
    Ref<ViewController> previousSubstitute(substituteForTabBarItem(selectedItem_.get()));
    if (&item == &moreItem())
        showMoreList(false);
    else
        setSelectedViewController(viewControllerForTabBarItem(&item));
    selectedItem_ = keepItem;
    if (previousSubstitute) removeSubstituteViewController(previousSubstitute.get(), false);
}

void PVMediaTabBarController::selectNextTabBarItem() {
    if (!tabBar_) return;
    const auto& items = tabBar_->items();
    auto at = std::find(items.begin(), items.end(), Ref<TabBarItem>(tabBar_->selectedItem()));
    if (!tabBar_->selectedItem() || at == items.end() || at + 1 == items.end()) return;
    const std::size_t next = std::size_t(at - items.begin()) + 1;
    if (items[next].get() == &moreItem()) {
        // As a tap on More: the selection becomes the More list's, so the selected index is More's place.
        showMoreList(false);
        selectedItem_ = items[next];
        tabBar_->setSelectedItem(items[next].get());
        return;
    }
    setSelectedIndex(next);
}

void PVMediaTabBarController::selectPreviousTabBarItem() {
    if (!tabBar_) return;
    const auto& items = tabBar_->items();
    auto at = std::find(items.begin(), items.end(), Ref<TabBarItem>(tabBar_->selectedItem()));
    if (!tabBar_->selectedItem() || at == items.end() || at == items.begin()) return;
    setSelectedIndex(std::size_t(at - items.begin()) - 1);
}

void PVMediaTabBarController::moreListDidCustomiseViewControllers(std::vector<Ref<ViewController>> controllers) {
    controllers_ = std::move(controllers);
    if (tabBar_) tabBar_->setItems(barItems(), true);
    more_->setViewControllers(overflows()
                                  ? std::vector<Ref<ViewController>>(
                                        controllers_.begin() + std::ptrdiff_t(barControllerCount()), controllers_.end())
                                  : std::vector<Ref<ViewController>>{});
    if (delegate_) delegate_->tabBarControllerDidReOrderTabBarItems(*this);
}

void PVMediaTabBarController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    appearing_ = true;
}

void PVMediaTabBarController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    appearing_ = false;
}

void PVMediaTabBarController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    appearing_ = false;
}

void PVMediaTabBarController::swapViewController(ViewController* old, ViewController* incoming, bool animate) {
    if (!isViewLoaded() || !incoming) return;
    Ref<ViewController> keepOld(old), keepNew(incoming);
    View* view = incoming->view();
    view->setFrame(contentView_->bounds());
    view->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // Children of a shown tab bar controller hear that they appear and
    // disappear; so do those swapped in while it is still coming on screen.
    const bool shown = isVisible() || appearing_;
    if (old) old->willMoveToParentViewController(nullptr);
    // A child, so it knows its place as it hears that it appears.
    addChildViewController(keepNew);
    if (shown) {
        if (old) old->beginAppearanceTransition(false, animate);
        incoming->beginAppearanceTransition(true, animate);
    }
    view->setAlpha(animate ? 0 : 1);
    contentView_->addSubview(Ref<View>(view));
    auto finish = [self = Ref<PVMediaTabBarController>(this), keepOld, keepNew, shown](bool) {
        // A controller shown again meanwhile stays.
        if (keepOld && keepOld.get() != self->visible_.get()) {
            keepOld->removeFromParentViewController();
            if (keepOld->isViewLoaded()) keepOld->view()->removeFromSuperview();
        }
        if (shown) {
            if (keepOld) keepOld->endAppearanceTransition();
            keepNew->endAppearanceTransition();
        }
        keepNew->didMoveToParentViewController(self.get());
    };
    if (!animate) {
        finish(true);
        return;
    }
    View::animate(
        kCrossFadeDuration,
        [view, keepOld] {
            view->setAlpha(1);
            if (keepOld && keepOld->isViewLoaded()) keepOld->view()->setAlpha(0);
        },
        finish);
}

}  // namespace mixlo
