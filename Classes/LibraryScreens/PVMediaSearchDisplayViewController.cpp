// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaSearchDisplayViewController.h"

#include "Classes/LibraryScreens/PVMediaTabBarController.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaSearchDisplayViewController, ViewController) { builder.mainThreadOnly(); }

bool usesFullScreenSearchLook(const ViewController* sourceContainer) {
    if (!sourceContainer) return false;
    const TraitCollection& traits = sourceContainer->traitCollection();
    return traits.userInterfaceIdiom == UserInterfaceIdiom::Pad &&
           traits.horizontalSizeClass == UserInterfaceSizeClass::Regular;
}

PVMediaSearchDisplayViewController::~PVMediaSearchDisplayViewController() {
    if (searchBar_ && searchBar_->delegate() == this) searchBar_->setDelegate(nullptr);
    if (popover_) popover_->dismissPopoverAnimated(false);
}

NavigationController& PVMediaSearchDisplayViewController::hostingNavigationController() {
    if (!hosting_) hosting_ = make<NavigationController>(searchViewController_, "PVMediaNavigationBar");
    return *hosting_;
}

void PVMediaSearchDisplayViewController::setHostingTintColor(Ref<Color> tint) {
    hostingTint_ = std::move(tint);
    if (hosting_ && hosting_->isViewLoaded()) hosting_->view()->setTintColor(hostingTint_);
}

void PVMediaSearchDisplayViewController::setSearchViewController(Ref<ViewController> controller) {
    searchViewController_ = std::move(controller);
    if (hosting_ && searchViewController_) hosting_->setViewControllers({searchViewController_});
}

void PVMediaSearchDisplayViewController::setSearchBar(SearchBar* bar) {
    if (searchBar_ && searchBar_->delegate() == this) searchBar_->setDelegate(nullptr);
    searchBar_ = Ref<SearchBar>(bar);
    if (!searchBar_) return;
    searchBar_->setText(searchText_);
    searchBar_->setDelegate(this);
}

void PVMediaSearchDisplayViewController::setSearchText(const std::string& text) {
    if (searchBar_) searchBar_->setText(text);
    searchText_ = text;
}

void PVMediaSearchDisplayViewController::setDisplayMode(std::int32_t mode) {
    displayMode_ = mode;
    if (!searchBar_) return;
    searchBar_->removeFromSuperview();
    if (mode == 0) {
        searchBar_->setAutoresizingMask(AutoresizingFlexibleWidth);
    } else if (mode == 1) {
        searchBar_->setFrame({0, 0, 240, SearchBar::kHeight});
        searchBar_->setAutoresizingMask(AutoresizingNone);
    }
}

void PVMediaSearchDisplayViewController::showSearchController() {
    if (displayMode_ != 1 || !searchBar_ ||
        searchBar_->traitCollection().horizontalSizeClass != UserInterfaceSizeClass::Regular)
        return;
    if (searchText_.empty()) {
        hostingNavigationController().popToRootViewControllerAnimated(false);
        close();
        return;
    }
    if (popover_ && popover_->isPopoverVisible()) {
        // A new text always brings the popover back to the results list.
        hostingNavigationController().popToRootViewControllerAnimated(true);
        return;
    }
    if (!searchBar_->window()) return;
    setPreferredContentSize(kPopoverSize);
    popover_ = make<PopoverController>(Ref<ViewController>(this));
    popover_->setPassthroughViews({WeakRef<View>(searchBar_.get())});
    WeakRef<PVMediaSearchDisplayViewController> weak(this);
    popover_->setDidDismissHandler([weak] {
        Ref<PVMediaSearchDisplayViewController> self = weak.lock();
        if (!self || !self->shownInPopover_) return;
        // Closed by a touch outside.
        self->shownInPopover_ = false;
        if (self->searchBar_) self->searchBar_->textField().resignFirstResponder();
    });
    popover_->presentFromRect(searchBar_->bounds(), searchBar_.get(), PopoverArrowUp, false);
    shownInPopover_ = true;
}

void PVMediaSearchDisplayViewController::close() {
    shownInPopover_ = false;
    if (Ref<PopoverController> popover = popover_) {
        popover_ = nullptr;
        popover->dismissPopoverAnimated(false);
    }
}

void PVMediaSearchDisplayViewController::cancel() {
    Ref<PVMediaSearchDisplayViewController> keep(this);
    if (delegate_) delegate_->searchDisplayControllerWasCancelled(*this);
    if (auto* tabs = dynamic_cast<PVMediaTabBarController*>(parentViewController()))
        tabs->removeSubstituteViewController(this, true);
}

void PVMediaSearchDisplayViewController::viewDidLoad() {
    NavigationController& hosting = hostingNavigationController();
    addChildViewController(Ref<ViewController>(&hosting));
    if (hostingTint_) hosting.view()->setTintColor(hostingTint_);
    hosting.view()->setFrame(view()->bounds());
    hosting.view()->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    view()->addSubview(Ref<View>(hosting.view()));
    hosting.didMoveToParentViewController(this);
    traitCollectionDidChange(traitCollection());
}

bool PVMediaSearchDisplayViewController::compactLayout() const {
    const ViewController* parent = parentViewController();
    if (!parent) return false;  // the popover
    const TraitCollection& traits = parent->traitCollection();
    return traits.horizontalSizeClass == UserInterfaceSizeClass::Compact ||
           traits.userInterfaceIdiom == UserInterfaceIdiom::Phone;
}

void PVMediaSearchDisplayViewController::viewWillAppear(bool) {
    if (!searchViewController_) return;
    NavigationItem& item = searchViewController_->navigationItem();
    if (!compactLayout()) {
        if (searchBar_) searchBar_->setShowsCancelWhileEditing(true);
        item.setTitleView(nullptr);
        item.setRightBarButtonItem(nullptr);
        item.setTitle(localizedString("Results"));
        return;
    }
    WeakRef<PVMediaSearchDisplayViewController> weak(this);
    item.setRightBarButtonItem(make<BarButtonItem>(
        localizedString("Cancel"),
        [weak] {
            if (Ref<PVMediaSearchDisplayViewController> self = weak.lock()) self->cancel();
        },
        BarButtonItem::Style::Done));
    if (searchBar_) {
        const bool landscape = view()->window() && view()->window()->interfaceOrientation() >= 3;
        searchBar_->setFrame(landscape ? Rect{0, 0, 480, 32} : Rect{0, 0, 320, SearchBar::kHeight});
        // The results' Cancel sits beside the bar; the field's own would be drawn over it.
        searchBar_->setShowsCancelWhileEditing(false);
        item.setTitleView(searchBar_);
    }
}

void PVMediaSearchDisplayViewController::viewDidAppear(bool) {
    if (displayMode_ == 0 && searchBar_) searchBar_->textField().becomeFirstResponder();
}

void PVMediaSearchDisplayViewController::traitCollectionDidChange(const TraitCollection&) {
    if (!hosting_ || !isViewLoaded()) return;
    // The results lay themselves out for a compact width, even in a wide popover or tab.
    TraitCollection traits = traitCollection();
    traits.horizontalSizeClass = UserInterfaceSizeClass::Compact;
    setOverrideTraitCollection(traits, hosting_.get());
}

void PVMediaSearchDisplayViewController::searchBarTextDidBeginEditing(SearchBar&) {
    Ref<PVMediaSearchDisplayViewController> keep(this);
    if (delegate_) delegate_->searchDisplayControllerWillBeginSearch(*this);
    showSearchController();
}

void PVMediaSearchDisplayViewController::searchBarTextDidChange(SearchBar&, const std::string& text) {
    Ref<PVMediaSearchDisplayViewController> keep(this);
    if (text != searchText_) {
        searchText_ = text;
        if (delegate_) delegate_->searchDisplayControllerShouldReloadForSearchString(*this, text);
    }
    showSearchController();
}

void PVMediaSearchDisplayViewController::searchBarCancelButtonClicked(SearchBar&) {
    // The bar's own Cancel ends the search as the results screen's does.
    if (displayMode_ == 1 && !parentViewController()) {
        setSearchText("");
        if (delegate_) delegate_->searchDisplayControllerWasCancelled(*this);
        close();
        return;
    }
    cancel();
}

}  // namespace mixlo
