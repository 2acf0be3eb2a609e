// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaLibraryViewController.h"

#include <algorithm>

#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaItemsSortOptions.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSourceRules.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"
#include "platform/runtime/ClassRegistry.h"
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

PVMediaLibraryViewController::PVMediaLibraryViewController()
    : PVMediaLibraryViewController(std::vector<std::int64_t>{PVMediaSourceTagiTunes, PVMediaSourceTagSpotify,
                                                             PVMediaSourceTagVideos, PVMediaSourceTagHistory}) {}

PVMediaLibraryViewController::PVMediaLibraryViewController(const std::vector<std::int64_t>& sources)
    : source_(make<PViTunesSourceViewController>()) {
    // At a regular width the songs show as a grid until the user picks the list.
    UserDefaults::standard().registerDefaults(Dictionary{{kPVMediaSongsContentLayoutKey, Value(std::int64_t(1))}});
    // Each run of the program starts with the songs unsorted, ascending.
    static bool sortReset = false;
    if (!sortReset) {
        sortReset = true;
        UserDefaults::standard().setObject(Value(std::int64_t(PVMediaItemsSortOptionReset)), kPVMediaItemsSortOption);
        UserDefaults::standard().setObject(Value(true), kPVMediaItemsSortDirection);
    }
    // The music folder is always there: the application reaches its screens directly.
    struct Source {
        std::int64_t tag;
        const char* name;
        const char* themePrefix;
    };
    static constexpr Source kSources[] = {
        {PVMediaSourceTagiTunes, "iTunes", "itunes"},
        {PVMediaSourceTagSpotify, "Spotify", "spotify"},
        {PVMediaSourceTagVideos, "Videos", "videos"},
        {PVMediaSourceTagHistory, "History", "history"},
    };
    for (const Source& source : kSources) {
        Ref<PVMediaSourceViewController> container;
        if (source.tag == PVMediaSourceTagiTunes) {
            container = source_;
        } else if (std::find(sources.begin(), sources.end(), source.tag) != sources.end()) {
            const std::string className = sourceViewControllerClassName(source.tag);
            if (ClassRegistry::shared().classNamed(className)) {
                Ref<Object> made = ClassRegistry::shared().create(className);
                container = Ref<PVMediaSourceViewController>(dynamic_cast<PVMediaSourceViewController*>(made.get()));
            }
        }
        if (!container) continue;
        container->sourceItem().setName(localizedString(source.name));
        container->sourceItem().setTag(source.tag);
        container->sourceItem().setThemePrefix(source.themePrefix);
        container->setLibrary(this);
        sources_.push_back(container);
        activeSources_.push_back(source.tag);
    }
    initiateRestoreState();
}

PVMediaSourceViewController* PVMediaLibraryViewController::viewControllerForSource(std::int64_t source) const {
    for (const Ref<PVMediaSourceViewController>& container : sources_)
        if (container->sourceItem().tag() == source) return container.get();
    return nullptr;
}

void PVMediaLibraryViewController::setActiveSources(std::vector<std::int64_t> sources) {
    if (sources.empty() || sources == activeSources_) return;
    activeSources_ = std::move(sources);
    const std::int64_t source =
        sourceForActiveSources(activeSources_, UserDefaults::standard().objectForKey(kPVMediaLibraryCurrentSource),
                               [this](std::int64_t s) { return viewControllerForSource(s) != nullptr; });
    setCurrentSource(source, false, false);
}

void PVMediaLibraryViewController::setCurrentSource(std::int64_t source, bool animate, bool overrideDefault) {
    currentSource_ = source;
    if (isViewLoaded()) showSourceViewController(viewControllerForSource(source), animate);
    if (overrideDefault) UserDefaults::standard().setObject(Value(source), kPVMediaLibraryCurrentSource);
}

void PVMediaLibraryViewController::showSourceViewController(PVMediaSourceViewController* incoming, bool animate) {
    if (incoming == current_.get()) return;
    Ref<PVMediaSourceViewController> outgoing = current_;
    Ref<PVMediaSourceViewController> next(incoming);
    if (outgoing) outgoing->willMoveToParentViewController(nullptr);
    const bool fade = outgoing && animate;
    if (outgoing && !fade) {
        outgoing->view()->removeFromSuperview();
        outgoing->removeFromParentViewController();
    }
    if (next) {
        next->willMoveToParentViewController(this);
        addChildViewController(next);
        next->view()->setFrame(contentView_->bounds());
        next->view()->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        next->view()->setAlpha(fade ? 0 : 1);
        contentView_->addSubview(Ref<View>(next->view()));
        setOverrideTraitCollection(overrideTraits_, next.get());
    }
    current_ = next;
    if (!animate) {
        if (next) next->didMoveToParentViewController(this);
        return;
    }
    View::animate(
        kSourceCrossFadeDuration,
        [outgoing, next, fade] {
            if (fade) outgoing->view()->setAlpha(0);
            if (next) next->view()->setAlpha(1);
        },
        [weak = WeakRef<PVMediaLibraryViewController>(this), outgoing, next, fade](bool finished) {
            Ref<PVMediaLibraryViewController> self = weak.lock();
            if (!finished || !self) return;
            if (fade) {
                outgoing->view()->removeFromSuperview();
                outgoing->removeFromParentViewController();
                outgoing->view()->setAlpha(1);
            }
            if (next) next->didMoveToParentViewController(self.get());
        });
}

std::int64_t PVMediaLibraryViewController::themeStyle() const {
    return UserDefaults::standard().objectForKey(kPVMediaLibraryThemeStyle).int64Value();
}

void PVMediaLibraryViewController::setThemeStyle(std::int64_t style) {
    UserDefaults::standard().setObject(Value(style), kPVMediaLibraryThemeStyle);
    if (style == 0)
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
    if (style == 1) PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7DarkTheme>());
    // Shown in the popover: its background and arrow take the new theme's colour.
    AppPopoverPresenter* popovers = AppPopoverPresenter::current();
    PopoverController* popover = popovers ? popovers->currentPopoverController() : nullptr;
    if (popover && popover->contentViewController() == this)
        if (Ref<Color> color = popoverBackgroundColor()) popover->setBackgroundColor(color);
}

Ref<Color> PVMediaLibraryViewController::popoverBackgroundColor() const {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    return theme ? theme->popoverBackgroundColor() : nullptr;
}

void PVMediaLibraryViewController::initiateRestoreState() {
    displayMode_ = UserDefaults::standard().integerForKey(kPVMediaLibraryDisplayMode) == 1 ? 1 : 0;
    const std::int64_t style = themeStyle();
    const Ref<PVTTheme>& current = PVMediaLibraryThemeManager::sharedManager().theme();
    const bool dark = current && current->isKindOf(PVMediaLibraryIOS7DarkTheme::staticClassInfo());
    if (!current || dark != (style == 1)) setThemeStyle(style == 1 ? 1 : 0);
    // The streaming source comes back only with a session: its session is asked for only when it is built.
    const bool streaming = viewControllerForSource(PVMediaSourceTagSpotify) &&
                           QOCSpotifySessionManager::sharedManager().isSessionValid();
    const std::int64_t source =
        restoredSource(UserDefaults::standard().objectForKey(kPVMediaLibraryCurrentSource), streaming,
                       [this](std::int64_t s) { return viewControllerForSource(s) != nullptr; });
    setCurrentSource(source, false, true);
}

void PVMediaLibraryViewController::loadView() {
    auto root = make<View>(Rect{0, 0, 320, 568});
    setView(root);
    contentView_ = make<View>(root->bounds());
    contentView_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    root->addSubview(contentView_);
    showSourceViewController(viewControllerForSource(currentSource_), false);
    updateCancelItem();
}

void PVMediaLibraryViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    updateScrubbingRecognizer();
    UserDefaults& defaults = UserDefaults::standard();
    if (activeSources_.size() < 2 || !defaults.boolForKey(kPVMediaLibraryMultipleSourcesEnabled) ||
        defaults.boolForKey(kPVMediaLibraryHasUserSeenSourceSwitcher))
        return;
    if (current_) current_->showSourceSwitcher();
    defaults.setObject(Value(true), kPVMediaLibraryHasUserSeenSourceSwitcher);
}

void PVMediaLibraryViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    updateScrubbingRecognizer();
}

void PVMediaLibraryViewController::updateScrubbingRecognizer() {
    Window* window = isViewLoaded() ? view()->window() : nullptr;
    const bool wanted = window && isVisible() &&
                        traitCollection().forceTouchCapability == ForceTouchCapability::Available;
    if (scrubbing_ && (!wanted || scrubbing_->view() != window)) {
        if (View* on = scrubbing_->view()) on->removeGestureRecognizer(scrubbing_.get());
        scrubbing_ = nullptr;
    }
    if (!wanted || scrubbing_) return;
    scrubbing_ = PVTScrubbingGestureRecognizer::seekingSharedPlayer();
    window->addGestureRecognizer(scrubbing_);
}

void PVMediaLibraryViewController::viewDidDisappear(bool) {
    if (delegate()) delegate()->libraryDidClose(*this);
}

void PVMediaLibraryViewController::traitCollectionDidChange(const TraitCollection&) {
    updateCancelItem();
    updateScrubbingRecognizer();
    updateOverrideTraitCollection();
}

void PVMediaLibraryViewController::viewWillAppear(bool) { updateOverrideTraitCollection(); }

void PVMediaLibraryViewController::willRotateToInterfaceOrientation(int orientation, double duration) {
    if (current_) current_->willRotateToInterfaceOrientation(orientation, duration);
}

void PVMediaLibraryViewController::didRotateFromInterfaceOrientation(int from) {
    if (current_) current_->didRotateFromInterfaceOrientation(from);
}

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
    overrideTraits_ = traits;
    if (current_) setOverrideTraitCollection(traits, current_.get());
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
    if (!current_) return nullptr;
    PVMediaTabBarController& tabs = current_->tabController();
    if (tabs.isMoreViewControllerVisible() &&
        tabs.moreNavController().topViewController() == &tabs.moreViewController())
        return &tabs.moreViewController();
    return dynamic_cast<PVMediaLibraryExternalControl*>(current_->selectedScreen());
}

void PVMediaLibraryViewController::externalControlNextTab() {
    if (current_) current_->tabController().selectNextTabBarItem();
}

void PVMediaLibraryViewController::externalControlPreviousTab() {
    if (current_) current_->tabController().selectPreviousTabBarItem();
}

void PVMediaLibraryViewController::externalControlTogglePreview() {
    if (auto* target = externalControlTarget())
        sendExternalControl(*target, PVMediaExternalControlCommand::TogglePreview);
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
