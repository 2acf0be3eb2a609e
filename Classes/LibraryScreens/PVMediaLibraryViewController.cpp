// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaLibraryViewController.h"

#include <algorithm>

#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaItemsSortOptions.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace mixlo {

namespace {
// A tablet whose long side passes this many points keeps regular layouts at any size.
constexpr double kLargeTabletSide = 1024;
}  // namespace

MIXLO_DEFINE_CLASS(PVMediaLibraryViewController, ViewController) { builder.mainThreadOnly(); }

PVMediaLibraryViewController::PVMediaLibraryViewController() : source_(make<PViTunesSourceViewController>()) {
    // At a regular width the songs show as a grid until the user picks the list.
    UserDefaults::standard().registerDefaults(Dictionary{{kPVMediaSongsContentLayoutKey, Value(std::int64_t(1))}});
    // Each run of the program starts with the songs unsorted, ascending.
    static bool sortReset = false;
    if (!sortReset) {
        sortReset = true;
        UserDefaults::standard().setObject(Value(std::int64_t(PVMediaItemsSortOptionReset)), kPVMediaItemsSortOption);
        UserDefaults::standard().setObject(Value(true), kPVMediaItemsSortDirection);
    }
    source_->setLibrary(this);
    initiateRestoreState();
}

std::int64_t PVMediaLibraryViewController::themeStyle() const {
    return UserDefaults::standard().objectForKey(kPVMediaLibraryThemeStyle).int64Value();
}

void PVMediaLibraryViewController::setThemeStyle(std::int64_t style) {
    UserDefaults::standard().setObject(Value(style), kPVMediaLibraryThemeStyle);
    if (style == 0)
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
    if (style == 1) PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7DarkTheme>());
}

void PVMediaLibraryViewController::initiateRestoreState() {
    displayMode_ = UserDefaults::standard().integerForKey(kPVMediaLibraryDisplayMode) == 1 ? 1 : 0;
    const std::int64_t style = themeStyle();
    const Ref<PVTTheme>& current = PVMediaLibraryThemeManager::sharedManager().theme();
    const bool dark = current && current->isKindOf(PVMediaLibraryIOS7DarkTheme::staticClassInfo());
    if (!current || dark != (style == 1)) setThemeStyle(style == 1 ? 1 : 0);
}

void PVMediaLibraryViewController::loadView() {
    auto root = make<View>(Rect{0, 0, 320, 568});
    setView(root);
    addChildViewController(source_);
    source_->view()->setFrame(root->bounds());
    source_->view()->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    root->addSubview(Ref<View>(source_->view()));
    source_->didMoveToParentViewController(this);
    updateCancelItem();
}

void PVMediaLibraryViewController::viewDidDisappear(bool) {
    if (delegate()) delegate()->libraryDidClose(*this);
}

void PVMediaLibraryViewController::traitCollectionDidChange(const TraitCollection&) {
    updateCancelItem();
    updateOverrideTraitCollection();
}

void PVMediaLibraryViewController::viewWillAppear(bool) { updateOverrideTraitCollection(); }

void PVMediaLibraryViewController::updateOverrideTraitCollection() {
    const Window* window = isViewLoaded() ? view()->window() : nullptr;
    if (!window) return;
    const Size screen = window->bounds().size, own = view()->bounds().size;
    bool compact = false;
    if (own.width < screen.width / 2)
        compact = true;
    else if (!screenIsPhone() && std::max(screen.width, screen.height) > kLargeTabletSide)
        compact = false;
    else
        compact = std::max(own.width, own.height) < screen.width;
    std::optional<TraitCollection> traits;
    if (compact) {
        traits = TraitCollection{};
        traits->horizontalSizeClass = UserInterfaceSizeClass::Compact;
    }
    setOverrideTraitCollection(traits, source_.get());
}

void PVMediaLibraryViewController::updateCancelItem() {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    if (!(screenIsPhone() || displayMode_ == 1) || !theme) {
        songsViewController().navigationItem().setLeftBarButtonItem(nullptr);
        return;
    }
    WeakRef<PVMediaLibraryViewController> weak(this);
    songsViewController().navigationItem().setLeftBarButtonItem(
        theme->barButtonItemWithTitle(localizedString("Cancel"), [weak] {
            if (Ref<PVMediaLibraryViewController> self = weak.lock()) self->cancel();
        }));
}

PVMediaLibraryExternalControl* PVMediaLibraryViewController::externalControlTarget() const {
    PVMediaTabBarController& tabs = source_->tabController();
    if (tabs.isMoreViewControllerVisible() &&
        tabs.moreNavController().topViewController() == &tabs.moreViewController())
        return &tabs.moreViewController();
    return dynamic_cast<PVMediaLibraryExternalControl*>(source_->selectedScreen());
}

void PVMediaLibraryViewController::externalControlUp() {
    if (auto* target = externalControlTarget()) target->externalControlUp();
}
void PVMediaLibraryViewController::externalControlDown() {
    if (auto* target = externalControlTarget()) target->externalControlDown();
}
void PVMediaLibraryViewController::externalControlBack() {
    if (auto* target = externalControlTarget()) target->externalControlBack();
}
void PVMediaLibraryViewController::externalControlSelect() {
    if (auto* target = externalControlTarget()) target->externalControlSelect();
}

void PVMediaLibraryViewController::toggleDisplayMode() {
    displayMode_ = displayMode_ == 1 ? 0 : 1;
    UserDefaults::standard().setObject(Value(std::int64_t(displayMode_)), kPVMediaLibraryDisplayMode);
    updateCancelItem();
    if (delegate()) delegate()->libraryDidChangedDisplayMode(*this);
}

void PVMediaLibraryViewController::cancel() {
    AppPopoverPresenter* popovers = AppPopoverPresenter::current();
    if (popovers && popovers->currentPopoverController() &&
        popovers->currentPopoverController()->contentViewController() == this) {
        popovers->dismissPopoverAnimated(true);
    } else if (presentingViewController()) {
        presentingViewController()->dismissViewControllerAnimated(true);
    }
}

}  // namespace mixlo
