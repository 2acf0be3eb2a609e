// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTSpotifySourceViewController.h"

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/LibraryScreens/PVMediaNavigationBar.h"
#include "Classes/LibraryScreens/PVTMediaGroupViewController.h"
#include "Classes/LibraryScreens/PVTMediaGroupsViewController.h"
#include "Classes/LibraryScreens/PVTSpotifySearchViewController.h"
#include "Classes/Themes/PVTTheme.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSpotifyTabs.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyUser.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/containers/AlertController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTSpotifySourceViewController, PVMediaSourceViewController) { builder.mainThreadOnly(); }

namespace {

constexpr const char* kFreeTrialPath = "/freetrial/?utm_source=Mixlo&utm_medium=banner&utm_campaign=Mixlo";

// A tab's screen, when the build has its class.
Ref<ViewController> screenNamed(const char* className) {
    if (!ClassRegistry::shared().classNamed(className)) return nullptr;
    Ref<Object> made = ClassRegistry::shared().create(className);
    return Ref<ViewController>(dynamic_cast<ViewController*>(made.get()));
}

// Every stack of the source has the library's bar.
constexpr const char* kBarClass = "PVMediaNavigationBar";

}  // namespace

PVTSpotifySourceViewController::PVTSpotifySourceViewController()
    : playlists_(screenNamed("PVTSpotifyPlaylistsViewController")),
      charts_(screenNamed("PVTSpotifyChartsViewController")),
      browse_(screenNamed("PVTSpotifyBrowseViewController")),
      match_(screenNamed("PVTSpotifyMatchViewController")),
      queue_(make<PVMediaQueueViewController>()),
      status_(make<PVTSpotifySessionStatusViewController>()) {
    sourceItem().setThemePrefix("spotify");
    if (playlists_)
        playlistsNav_ =
            makeTab(playlists_, "Playlists", PVSpotifyTabTagPlaylists, "playlists", "playlists-active", kBarClass);
    if (charts_) chartsNav_ = makeTab(charts_, "Charts", PVSpotifyTabTagCharts, "charts", "charts-active", kBarClass);
    if (browse_) browseNav_ = makeTab(browse_, "Browse", PVSpotifyTabTagBrowse, "browse", "browse-active", kBarClass);
    if (match_) matchNav_ = makeTab(match_, "Match", PVSpotifyTabTagMatch, "match", "match-active", kBarClass);
    queueNav_ = makeTab(queue_, "Queue", PVSpotifyTabTagQueue, "queue", "queue", kBarClass);
    statusNav_ = make<NavigationController>(status_, kBarClass);
    TabBarItem& more = tabController().moreItem();
    more.setTag(PVSpotifyTabTagMore);
    more.setImage(tabImage("more"));
    more.setSelectedImage(tabImage("more"));
    PVMediaTabBarMoreViewController& list = tabController().moreViewController();
    list.setTableCellViewThemeStyleName(sourceItem().styleName("TableCellViewStyles"));
    list.setTableCellDetailsViewThemeStyleName(sourceItem().styleName("TableCellDetailsViewStyles"));
    if (Ref<ViewController> results = screenNamed("PVTSpotifySearchViewController")) {
        if (auto* search = dynamic_cast<PVTSpotifySearchViewController*>(results.get()))
            search->setSourceViewController(this);
        auto display = make<PVMediaSearchDisplayViewController>();
        display->setDelegate(dynamic_cast<PVMediaSearchDisplayDelegate*>(results.get()));
        display->setSearchViewController(results);
        setSearchController(display);
    }
}

void PVTSpotifySourceViewController::applyNavigationBarStyles() {
    for (const Ref<NavigationController>& stack :
         {playlistsNav_, chartsNav_, browseNav_, matchNav_, queueNav_, statusNav_})
        if (stack) styleNavigationBar(*stack);
    if (!searchController()) return;
    // The results screen picks its own bar style by its look; a new theme keeps that choice.
    NavigationController& host = searchController()->hostingNavigationController();
    auto* bar = dynamic_cast<PVMediaNavigationBar*>(host.navigationBar());
    if (bar && !bar->themeStyleName().empty())
        bar->setThemeStyleName(bar->themeStyleName());
    else
        styleNavigationBar(host);
}

PVTSpotifySourceViewController::~PVTSpotifySourceViewController() {
    if (reachableObservation_) reachableObservation_->invalidate();
    if (sessionValidObservation_) sessionValidObservation_->invalidate();
}

QOCSpotifySessionManager& PVTSpotifySourceViewController::sessionManager() const {
    if (!manager_) manager_ = Ref<QOCSpotifySessionManager>(&QOCSpotifySessionManager::sharedManager());
    return *manager_;
}

void PVTSpotifySourceViewController::setLibrary(PVMediaLibraryController* library) {
    PVMediaSourceViewController::setLibrary(library);
    for (const Ref<ViewController>& screen : {playlists_, charts_, browse_, match_})
        if (auto* group = dynamic_cast<PVTMediaGroupViewController*>(screen.get()))
            group->setLibrary(library);
        else if (auto* tree = dynamic_cast<PVTMediaGroupsViewController*>(screen.get()))
            tree->setLibrary(library);
    if (searchController())
        if (auto* group = dynamic_cast<PVTMediaGroupViewController*>(searchController()->searchViewController()))
            group->setLibrary(library);
    queue_->setLibrary(library);
    status_->setLibrary(library);
    tabController().moreViewController().setLibrary(library);
}

void PVTSpotifySourceViewController::loadView() {
    PVMediaSourceViewController::loadView();
    view()->setTintColor(PVTTheme::spotifyTintColor());
    status_->placeholderView().actionButton().addTarget(
        nullptr,
        [weak = WeakRef<PVTSpotifySourceViewController>(this)](Control&) {
            if (Ref<PVTSpotifySourceViewController> self = weak.lock()) self->sessionStatusActionButtonWasPressed();
        },
        ControlEventTouchUpInside);
    QOCSpotifySessionManager& manager = sessionManager();
    if (manager.isSessionValid()) {
        updateTabBar(orientation());
    } else {
        status_->setStatus(PVTSpotifySessionStatusViewController::LoggedOut);
        showSessionStatusViewController(true, false);
    }
    WeakRef<PVTSpotifySourceViewController> weak(this);
    reachableObservation_ = manager.observe("reachable", ObservingNew | ObservingInitial, [weak](const Change&) {
        if (Ref<PVTSpotifySourceViewController> self = weak.lock()) self->updateReachabilityState();
    });
    sessionValidObservation_ = manager.observe("sessionValid", ObservingNew, [weak](const Change&) {
        if (Ref<PVTSpotifySourceViewController> self = weak.lock()) self->sessionValidDidChange();
    });
}

void PVTSpotifySourceViewController::viewWillDisappear(bool animated) {
    PVMediaSourceViewController::viewWillDisappear(animated);
    EditMenu::shared().setMenuVisible(false, false);
}

Responder::Action PVTSpotifySourceViewController::actionNamed(std::string_view name) {
    if (name == "login:")
        return [weak = WeakRef<PVTSpotifySourceViewController>(this)](Control&) {
            if (Ref<PVTSpotifySourceViewController> self = weak.lock()) self->login();
        };
    return PVMediaSourceViewController::actionNamed(name);
}

bool PVTSpotifySourceViewController::isInWindow() const {
    return isViewLoaded() && const_cast<PVTSpotifySourceViewController*>(this)->view()->window();
}

void PVTSpotifySourceViewController::updateTabBar(std::int64_t orientation) {
    const PVMediaTabList list =
        spotifyTabList(tabSituation(orientation), UserDefaults::standard().objectForKey(kPVSpotifyTabBarItemOrder));
    std::vector<Ref<ViewController>> controllers;
    std::vector<std::int64_t> tags;
    for (std::int64_t tag : list.tags) {
        const Ref<NavigationController>* stack = nullptr;
        switch (tag) {
        case PVSpotifyTabTagPlaylists:
            stack = &playlistsNav_;
            break;
        case PVSpotifyTabTagCharts:
            stack = &chartsNav_;
            break;
        case PVSpotifyTabTagBrowse:
            stack = &browseNav_;
            break;
        case PVSpotifyTabTagMatch:
            stack = &matchNav_;
            break;
        case PVSpotifyTabTagQueue:
            stack = &queueNav_;
            break;
        default:
            break;
        }
        if (stack && *stack) {
            controllers.push_back(*stack);
            tags.push_back(tag);
        }
    }
    PVMediaTabBarController& tabs = tabController();
    const bool selectedNothing = tabs.selectedViewController() == nullptr && !tabs.isMoreViewControllerVisible();
    if (controllers != tabs.viewControllers() || tabs.maxNumberOfTabs() != std::int64_t(list.maxNumberOfTabs)) {
        tabs.setMaxNumberOfTabs(std::int64_t(list.maxNumberOfTabs));
        tabs.setViewControllers(controllers);
    }
    if (selectedNothing && chartsNav_) tabs.setSelectedViewController(chartsNav_.get());
    // A restored tab counts places in the tabs the user saw, so it waits for the window's layout.
    if (!restoredSection_.isNilOrNull() && isInWindow()) {
        const bool playing = library() && library()->historyDataSource() &&
                             library()->historyDataSource()->currentTrack();
        if (const std::optional<std::size_t> index = spotifyRestoredTabIndex(restoredSection_, tags, playing))
            tabs.setSelectedIndex(*index);
        restoredSection_ = Value();
    }
    if (status_->displayMode() != (library() ? library()->displayMode() : 0))
        status_->setDisplayMode(library() ? library()->displayMode() : 0);
}

void PVTSpotifySourceViewController::tabBarControllerDidReOrderTabBarItems(PVMediaTabBarController&) {
    storeTabOrder(kPVSpotifyTabBarItemOrder);
}

Dictionary PVTSpotifySourceViewController::saveState() const {
    Dictionary state;
    // One read back but not yet shown is still the user's.
    if (!restoredSection_.isNilOrNull()) {
        state.set(kPVSpotifySourceSelectedSection, restoredSection_);
        return state;
    }
    return selectedTabState(kPVSpotifySourceSelectedSection);
}

void PVTSpotifySourceViewController::restoreState(const Dictionary& state) {
    restoredSection_ = state.get(kPVSpotifySourceSelectedSection);
}

void PVTSpotifySourceViewController::showSessionStatusViewController(bool show, bool animate) {
    if (!isViewLoaded()) return;
    View* root = view();
    View* statusView = statusNav_->view();
    View* tabsView = tabController().view();
    if (show) {
        if (sessionStatusShown_ && statusView->superview() == root) {
            root->bringSubviewToFront(statusView);
            return;
        }
        sessionStatusShown_ = true;
        ++statusGeneration_;
        status_->setDisplayMode(library() ? library()->displayMode() : 0);
        if (statusNav_->parentViewController() != this) {
            addChildViewController(statusNav_);
            statusNav_->didMoveToParentViewController(this);
        }
        statusView->setFrame(root->bounds());
        statusView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        root->addSubview(Ref<View>(statusView));
        if (!animate) {
            statusView->setAlpha(1);
            return;
        }
        tabsView->setAlpha(1);
        statusView->setAlpha(0);
        Ref<View> tabs(tabsView), cover(statusView);
        View::animate(kSessionStatusFadeDuration, [tabs, cover] {
            cover->setAlpha(1);
            tabs->setAlpha(0);
        });
        return;
    }
    if (!sessionStatusShown_) return;
    sessionStatusShown_ = false;
    const unsigned generation = ++statusGeneration_;
    auto remove = [this] {
        statusNav_->willMoveToParentViewController(nullptr);
        statusNav_->view()->removeFromSuperview();
        statusNav_->removeFromParentViewController();
    };
    if (!animate) {
        remove();
        tabsView->setAlpha(1);
        return;
    }
    tabsView->setAlpha(0);
    Ref<View> tabs(tabsView), cover(statusView);
    WeakRef<PVTSpotifySourceViewController> weak(this);
    View::animate(
        kSessionStatusFadeDuration,
        [tabs, cover] {
            cover->setAlpha(0);
            tabs->setAlpha(1);
        },
        [weak, generation](bool finished) {
            Ref<PVTSpotifySourceViewController> self = weak.lock();
            // A show since then keeps the screen.
            if (!self || !finished || self->statusGeneration_ != generation) return;
            self->statusNav_->willMoveToParentViewController(nullptr);
            self->statusNav_->view()->removeFromSuperview();
            self->statusNav_->removeFromParentViewController();
        });
}

void PVTSpotifySourceViewController::updateReachabilityState() {
    QOCSpotifySessionManager& manager = sessionManager();
    const bool animate = isInWindow();
    if (manager.isReachable()) {
        if (manager.isSessionValid()) showSessionStatusViewController(false, animate);
        return;
    }
    if (manager.isSessionValid()) status_->setStatus(PVTSpotifySessionStatusViewController::Offline);
    showSessionStatusViewController(true, animate);
}

void PVTSpotifySourceViewController::sessionValidDidChange() {
    if (sessionManager().isSessionValid()) {
        updateTabBar(orientation());
        showSessionStatusViewController(false, isInWindow());
        return;
    }
    if (sessionStatusShown_) return;
    status_->setStatus(PVTSpotifySessionStatusViewController::LoggedOut);
    showSessionStatusViewController(true, isInWindow());
}

void PVTSpotifySourceViewController::sessionStatusActionButtonWasPressed() {
    if (status_->status() == PVTSpotifySessionStatusViewController::Offline && library())
        library()->setCurrentSource(PVMediaSourceTagiTunes, true, true);
}

void PVTSpotifySourceViewController::showAlert(const std::string& title, const std::string& message) {
    auto alert = make<AlertController>(title, message, AlertControllerStyle::Alert);
    alert->addAction(make<AlertAction>(localizedString("OK"), AlertActionStyle::Cancel));
    presentViewController(alert, true);
}

void PVTSpotifySourceViewController::login() {
    QOCSpotifySessionManager& manager = sessionManager();
    if (manager.isSessionValid()) return;
    if (!manager.isReachable()) {
        showAlert(localizedString("SpotifyOfflinePlaceholder"), localizedString("SpotifyOfflineDetailsPlaceholder"));
        return;
    }
    if (authorizationNav_ && presentedViewController() == authorizationNav_.get()) return;
    const std::optional<StreamingConfiguration>& configuration = manager.configuration();
    if (!configuration) {
        showAlert(localizedString("Log in Failed"), localizedString("spotifySessionNotAvailableMsg"));
        return;
    }
    // Each sign-in has a flow of its own, with its own state, verifier and listener.
    authorization_ = make<QOTOAuth2AuthorizationPageViewController>(
        configuration->accounts + "/authorize", manager.clientId(), QOCSpotifySessionManager::authorizationScopes(),
        [](const std::string& url) { return QOAppUtilities::openWebSite(url); });
    authorizationNav_ = make<NavigationController>(authorization_);
    if (traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad)
        authorizationNav_->setModalPresentationStyle(PresentationStyle::FormSheet);
    Ref<QOTOAuth2AuthorizationPageViewController> page = authorization_;
    WeakRef<PVTSpotifySourceViewController> weak(this);
    presentViewController(authorizationNav_, true, [weak, page] {
        if (Ref<PVTSpotifySourceViewController> self = weak.lock()) self->authorize(page);
    });
}

void PVTSpotifySourceViewController::authorize(const Ref<QOTOAuth2AuthorizationPageViewController>& page) {
    WeakRef<PVTSpotifySourceViewController> weak(this);
    page->authorize()
        .then([weak](const QOTOAuth2AuthorizationPageViewController::Result& result) {
            Ref<PVTSpotifySourceViewController> self = weak.lock();
            if (!self) return;
            self->dismissAuthorizationPage({});
            if (result.cancelled) return;
            self->status_->setStatus(PVTSpotifySessionStatusViewController::SigningIn);
            self->sessionManager()
                .setupSessionWithAuthorizationCode(result.code, result.redirectURI, result.codeVerifier)
                .then([weak](const Nothing&) {
                    if (Ref<PVTSpotifySourceViewController> me = weak.lock()) me->didSetUpSession();
                })
                .catchError([weak](const Ref<Error>& error) {
                    if (Ref<PVTSpotifySourceViewController> me = weak.lock()) me->signInFailed(error);
                });
        })
        .catchError([weak](const Ref<Error>& error) {
            if (Ref<PVTSpotifySourceViewController> self = weak.lock()) self->signInFailed(error);
        });
}

void PVTSpotifySourceViewController::didSetUpSession() {
    QOCSpotifySessionManager& manager = sessionManager();
    if (!manager.isSessionValid()) return;
    const Ref<QOCSpotifyUser> user = manager.session() ? manager.session()->user() : nullptr;
    if (!user || user->product() != "premium") {
        // Clearing the session brings the logged-out screen back before the alert shows.
        manager.clearSession();
        showPremiumSubscriptionRequiredAlert();
        return;
    }
    showSessionStatusViewController(false, isInWindow());
}

void PVTSpotifySourceViewController::signInFailed(const Ref<Error>& error) {
    // Only the kind of failure is logged: descriptions may quote addresses with codes or states.
    log("Failed to login: %s %d", error ? error->domain() : std::string("?"), error ? error->code() : 0);
    status_->setStatus(PVTSpotifySessionStatusViewController::LoggedOut);
    const std::string message = error ? error->localizedDescription() : std::string();
    WeakRef<PVTSpotifySourceViewController> weak(this);
    dismissAuthorizationPage([weak, message] {
        if (Ref<PVTSpotifySourceViewController> self = weak.lock())
            self->showAlert(localizedString("Log in Failed"), message);
    });
}

void PVTSpotifySourceViewController::dismissAuthorizationPage(std::function<void()> next) {
    if (authorizationNav_ && presentedViewController() == authorizationNav_.get()) {
        dismissViewControllerAnimated(true, std::move(next));
        return;
    }
    if (next) next();
}

void PVTSpotifySourceViewController::showPremiumSubscriptionRequiredAlert() {
    auto alert = make<AlertController>(localizedString("SpotifyPremiumSubscriptionRequiredTitle"),
                                       localizedString("SpotifyPremiumSubscriptionRequiredMessage"),
                                       AlertControllerStyle::Alert);
    alert->addAction(
        make<AlertAction>(localizedString("SpotifyPremiumSubscriptionRequiredNoButton"), AlertActionStyle::Cancel));
    // The page opens only from the configured https site, never from an address the service sent.
    const std::optional<StreamingConfiguration>& configuration = sessionManager().configuration();
    if (configuration && !configuration->website.empty()) {
        const std::string page = configuration->website + kFreeTrialPath;
        alert->addAction(make<AlertAction>(localizedString("SpotifyPremiumSubscriptionRequiredSignupButton"),
                                           AlertActionStyle::Default,
                                           [page](AlertAction&) { QOAppUtilities::openWebSite(page); }));
    }
    presentViewController(alert, true);
}

}  // namespace mixlo
