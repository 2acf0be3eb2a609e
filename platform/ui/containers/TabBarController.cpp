// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/containers/TabBarController.h"

#include <algorithm>

#include "platform/runtime/StringTable.h"
#include "platform/ui/containers/MoreListController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(TabBarController, ViewController) {
    builder.mainThreadOnly()
        .property(
            "viewControllers",
            [](TabBarController& t) {
                Array list;
                for (const auto& c : t.viewControllers()) list.push_back(Value(c));
                return Value(std::move(list));
            },
            [](TabBarController& t, const Value& v) {
                std::vector<Ref<ViewController>> list;
                for (const Value& c : v.arrayValue())
                    if (auto controller = c.objectAs<ViewController>()) list.push_back(controller);
                t.setViewControllers(std::move(list));
            })
        .property(
            "selectedIndex", [](TabBarController& t) { return Value(static_cast<std::int64_t>(t.selectedIndex())); },
            [](TabBarController& t, const Value& v) {
                t.setSelectedIndex(static_cast<std::size_t>(std::max<std::int64_t>(0, v.int64Value())));
            });
}

void TabBarController::loadView() {
    auto root = make<View>(Rect{0, 0, 320, 480});
    root->setBackgroundColor(Color::white(1));
    bar_ = make<TabBar>(Rect{0, 480 - TabBar::kHeight, 320, TabBar::kHeight});
    bar_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
    bar_->setSelectionHandler([this](TabBarItem& item) { tabTapped(item); });
    root->addSubview(bar_);
    setView(root);
    rebuildBar();
}

std::size_t TabBarController::tabLimit() const {
    return traitCollection().horizontalSizeClass == UserInterfaceSizeClass::Regular ? kRegularTabs : kCompactTabs;
}

void TabBarController::setViewControllers(std::vector<Ref<ViewController>> controllers) {
    show(nullptr);
    controllers_ = std::move(controllers);
    selected_ = 0;
    if (isViewLoaded()) rebuildBar();
}

void TabBarController::traitCollectionDidChange(const TraitCollection& previous) {
    const bool wasRegular = previous.horizontalSizeClass == UserInterfaceSizeClass::Regular;
    const bool regular = traitCollection().horizontalSizeClass == UserInterfaceSizeClass::Regular;
    if (wasRegular != regular && isViewLoaded()) rebuildBar();
}

ViewController* TabBarController::selectedViewController() const {
    return selected_ < controllers_.size() ? controllers_[selected_].get() : nullptr;
}

void TabBarController::rebuildBar() {
    // What was pushed behind "More" may have a tab of its own now.
    if (more_) {
        while (more_->popViewControllerAnimated(false)) {
        }
    }
    std::vector<Ref<TabBarItem>> items;
    const bool more = overflows();
    const std::size_t visible = more ? tabLimit() - 1 : controllers_.size();
    for (std::size_t i = 0; i < visible; ++i) items.push_back(Ref<TabBarItem>(&tabBarItemOf(*controllers_[i])));
    if (more) {
        if (!moreItem_) moreItem_ = make<TabBarItem>(localizedString("More"), nullptr);
        items.push_back(moreItem_);
    }
    bar_->setItems(std::move(items));
    if (more && selected_ >= visible) {
        pushFromMore(selected_ - visible);
    } else if (selected_ < controllers_.size()) {
        bar_->setSelectedItem(&tabBarItemOf(*controllers_[selected_]));
        show(controllers_[selected_].get());
    } else {
        show(nullptr);
    }
}

void TabBarController::tabTapped(TabBarItem& item) {
    if (&item == moreItem_.get()) {
        showMoreList();
        return;
    }
    for (std::size_t i = 0; i < controllers_.size(); ++i) {
        if (&tabBarItemOf(*controllers_[i]) == &item) {
            selected_ = i;
            show(controllers_[i].get());
            return;
        }
    }
}

void TabBarController::setSelectedIndex(std::size_t index) {
    if (index >= controllers_.size()) return;
    selected_ = index;
    if (isViewLoaded()) rebuildBar();
}

void TabBarController::showMoreList() {
    const std::size_t visible = tabLimit() - 1;
    if (!more_) {
        auto list = make<MoreListController>();
        list->navigationItem().setTitle(localizedString("More"));
        list->setChooser([this](std::size_t index) { pushFromMore(index); });
        more_ = make<NavigationController>(list);
    }
    while (more_->popViewControllerAnimated(false)) {
    }
    auto* list = static_cast<MoreListController*>(more_->viewControllers().front().get());
    list->setControllers({controllers_.begin() + static_cast<std::ptrdiff_t>(visible), controllers_.end()});
    bar_->setSelectedItem(moreItem_.get());
    show(more_.get());
}

void TabBarController::pushFromMore(std::size_t index) {
    const std::size_t visible = tabLimit() - 1;
    if (visible + index >= controllers_.size()) return;
    if (shown_ != more_) showMoreList();
    selected_ = visible + index;
    more_->pushViewController(controllers_[selected_], shown_ == more_ && isVisible());
}

void TabBarController::show(ViewController* controller) {
    showingMore_ = controller && controller == more_.get();
    if (shown_.get() == controller) return;
    Ref<TabBarController> keep(this);
    Ref<ViewController> old = std::move(shown_);
    const bool visible = isVisible();
    if (old) {
        old->willMoveToParentViewController(nullptr);
        if (visible) old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        if (visible) old->endAppearanceTransition();
        old->removeFromParentViewController();
    }
    if (!controller || !isViewLoaded()) return;
    shown_ = controller;
    addChildViewController(shown_);
    View* content = shown_->view();
    const Rect b = view()->bounds();
    content->setFrame({0, 0, b.size.width, std::max(0.0, b.size.height - TabBar::kHeight)});
    content->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    if (visible) shown_->beginAppearanceTransition(true, false);
    view()->insertSubview(Ref<View>(content), 0);  // under the bar
    if (visible) shown_->endAppearanceTransition();
    shown_->didMoveToParentViewController(this);
}

}  // namespace mixlo
