// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaSourceViewController.h"

#include "Classes/Keys/AppNotifications.h"
#include "Classes/LibraryScreens/PVMediaLibrarySourceSwitchViewController.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaSourceViewController, ViewController) { builder.mainThreadOnly(); }

PVMediaSourceViewController::PVMediaSourceViewController()
    : sourceItem_(make<PVMediaSourceItem>()), tabs_(make<PVMediaTabBarController>()) {
    tabs_->setDelegate(this);
}

void PVMediaSourceViewController::loadView() {
    auto root = make<View>(Rect{0, 0, 320, 568});
    setView(root);
    addChildViewController(tabs_);
    tabs_->view()->setFrame(root->bounds());
    tabs_->view()->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    root->addSubview(Ref<View>(tabs_->view()));
    tabs_->didMoveToParentViewController(this);
    updateTabBar(orientation());
    if (const std::string key = stateKey(); !key.empty()) {
        const Value stored = UserDefaults::standard().objectForKey(key);
        if (stored.kind() == Value::Kind::Dictionary) restoreState(stored.dictionaryValue());
        WeakRef<PVMediaSourceViewController> weak(this);
        resignObserver_ = NotificationCenter::defaultCenter().addObserver(
            kApplicationWillResignActiveNotification, nullptr, [weak](const Notification&) {
                if (Ref<PVMediaSourceViewController> self = weak.lock()) self->initiateSaveState();
            });
    }
}

void PVMediaSourceViewController::initiateSaveState() {
    const std::string key = stateKey();
    if (key.empty() || !isViewLoaded()) return;
    UserDefaults::standard().setObject(Value(saveState()), key);
}

PVMediaTabSituation PVMediaSourceViewController::tabSituation(std::int64_t orientation) {
    const TraitCollection& traits = traitCollection();
    PVMediaTabSituation situation{traits.userInterfaceIdiom, traits.horizontalSizeClass,
                                  isViewLoaded() ? view()->bounds().size.width : 320, orientation};
    if (traits.userInterfaceIdiom == UserInterfaceIdiom::Pad && library() && library()->displayMode() == 0)
        situation.horizontalSizeClass = UserInterfaceSizeClass::Compact;
    return situation;
}

Dictionary PVMediaSourceViewController::selectedTabState(const char* key) const {
    Dictionary state;
    const std::size_t selected = tabController().selectedIndex();
    if (selected != PVMediaTabBarController::kNotFound) state.set(key, Value(std::int64_t(selected)));
    return state;
}

void PVMediaSourceViewController::restoreSelectedTab(const Dictionary& state, const char* key) {
    const Value selected = state.get(key);
    const bool integer = selected.kind() == Value::Kind::Int32 || selected.kind() == Value::Kind::Int64;
    if (integer && selected.int64Value() >= 0) tabController().setSelectedIndex(std::size_t(selected.int64Value()));
}

void PVMediaSourceViewController::storeTabOrder(const char* key) const {
    Array order;
    for (const Ref<ViewController>& c : tabController().viewControllers())
        order.push_back(Value(tabBarItemOf(*c).tag()));
    UserDefaults::standard().setObject(Value(std::move(order)), key);
}

std::int64_t PVMediaSourceViewController::orientation() const {
    const Window* window = isViewLoaded() ? const_cast<PVMediaSourceViewController*>(this)->view()->window() : nullptr;
    return window ? window->interfaceOrientation() : 1;
}

void PVMediaSourceViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    updateTabBar(orientation());
}

void PVMediaSourceViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    initiateSaveState();
}

void PVMediaSourceViewController::traitCollectionDidChange(const TraitCollection&) {
    if (isViewLoaded()) updateTabBar(orientation());
}

void PVMediaSourceViewController::willRotateToInterfaceOrientation(int orientation, double) {
    if (isViewLoaded()) updateTabBar(orientation);
}

ViewController* PVMediaSourceViewController::selectedScreen() const {
    ViewController* selected = tabs_->selectedViewController();
    if (auto* stack = dynamic_cast<NavigationController*>(selected)) return stack->topViewController();
    return selected;
}

void PVMediaSourceViewController::showSourceSwitcher() {
    ViewController* host = nullptr;
    if (tabs_->isMoreViewControllerVisible()) {
        host = &tabs_->moreViewController();
    } else if (auto* stack = dynamic_cast<NavigationController*>(tabs_->selectedViewController())) {
        if (!stack->viewControllers().empty()) host = stack->viewControllers().front().get();
    }
    if (!host) return;
    for (const Ref<View>& view : host->navigationItem().leftItemViews()) {
        if (view->tag() != kPVMediaSourceButtonTag) continue;
        Ref<Control> button(dynamic_cast<Control*>(view.get()));
        if (!button) continue;
        RunLoop::main().dispatchAsync([button] { button->sendActionsForControlEvents(ControlEventTouchUpInside); });
        return;
    }
}

}  // namespace mixlo
