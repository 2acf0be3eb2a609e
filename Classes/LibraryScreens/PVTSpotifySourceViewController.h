// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVMediaQueueViewController.h"
#include "Classes/LibraryScreens/PVMediaSourceViewController.h"
#include "Classes/LibraryScreens/PVTSpotifySessionStatusViewController.h"
#include "Classes/LibraryScreens/QOTOAuth2AuthorizationPageViewController.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"

namespace mixlo {

// The streaming service as a source of the library ("Spotify", source 2):
// Playlists, Charts, Browse, Match and Queue tabs (tags 20 to 24; no Queue
// tab on a tablet in regular-width landscape, where the drawer holds it;
// elsewhere the order stored under "PVSpotifyTabBarItemOrder"), Charts
// selected at first, the selected tab kept ("PVSpotifySourceSelectedSection").
// The tab screens are made by class name, so the source shows whichever the
// build has. While nobody is signed in, or the service cannot be reached
// with a session, the session-status screen covers the tabs; it follows the
// session manager's "sessionValid" and "reachable". "login:" runs the
// sign-in: the authorization page, the code swapped for a session, and only
// a premium account kept (another is signed out and offered the free-trial
// page). A failed sign-in returns to the logged-out screen with an alert
// showing the failure's description. Main thread.
class PVTSpotifySourceViewController : public PVMediaSourceViewController {
    MIXLO_OBJECT(PVTSpotifySourceViewController)
public:
    static constexpr double kSessionStatusFadeDuration = 0.4;

    PVTSpotifySourceViewController();
    ~PVTSpotifySourceViewController() override;

    // The process's session manager unless another is set before the view loads.
    QOCSpotifySessionManager& sessionManager() const;
    void setSessionManager(Ref<QOCSpotifySessionManager> manager) { manager_ = std::move(manager); }

    // Not retained. The queue comes from the library's queue data source.
    void setLibrary(PVMediaLibraryController* library) override;
    ViewController* playlistsViewController() const { return playlists_.get(); }
    ViewController* chartsViewController() const { return charts_.get(); }
    ViewController* browseViewController() const { return browse_.get(); }
    ViewController* matchViewController() const { return match_.get(); }
    PVMediaQueueViewController& queueViewController() const { return *queue_; }
    NavigationController* queueNavController() const override { return queueNav_.get(); }
    NavigationController* chartsNavController() const { return chartsNav_.get(); }
    PVTSpotifySessionStatusViewController& sessionStatusViewController() const { return *status_; }
    NavigationController& sessionStatusNavController() const { return *statusNav_; }
    // The page of the running (or last) sign-in.
    QOTOAuth2AuthorizationPageViewController* authorizationViewController() const { return authorization_.get(); }
    bool isSessionStatusShown() const { return sessionStatusShown_; }

    void login();
    void showSessionStatusViewController(bool show, bool animate);
    void updateReachabilityState();
    void showPremiumSubscriptionRequiredAlert();
    // The offline placeholder's button: the device music library.
    void sessionStatusActionButtonWasPressed();

    void updateTabBar(std::int64_t orientation) override;
    void tabBarControllerDidReOrderTabBarItems(PVMediaTabBarController& controller) override;

    std::string stateKey() const override { return "PVTSpotifySourceViewController"; }
    Dictionary saveState() const override;
    void restoreState(const Dictionary& state) override;

    void loadView() override;
    void viewWillDisappear(bool animated) override;
    // Every bar of the source: the tabs', the status screen's and the search's.
    void applyNavigationBarStyles() override;
    Action actionNamed(std::string_view name) override;

private:
    void sessionValidDidChange();
    void authorize(const Ref<QOTOAuth2AuthorizationPageViewController>& page);
    void didSetUpSession();
    void signInFailed(const Ref<Error>& error);
    // Takes the page away, then runs `next`.
    void dismissAuthorizationPage(std::function<void()> next);
    void showAlert(const std::string& title, const std::string& message);
    bool isInWindow() const;

    mutable Ref<QOCSpotifySessionManager> manager_;
    Ref<ViewController> playlists_, charts_, browse_, match_;
    Ref<PVMediaQueueViewController> queue_;
    Ref<PVTSpotifySessionStatusViewController> status_;
    Ref<NavigationController> playlistsNav_, chartsNav_, browseNav_, matchNav_, queueNav_, statusNav_;
    Ref<QOTOAuth2AuthorizationPageViewController> authorization_;
    Ref<NavigationController> authorizationNav_;
    Ref<Observation> reachableObservation_, sessionValidObservation_;
    bool sessionStatusShown_ = false;
    // A selected tab read back, chosen once the tabs are laid out in a window.
    Value restoredSection_;
    // Bumped by each show and hide: a fade-out that ends after a new show leaves the screen.
    unsigned statusGeneration_ = 0;
};

}  // namespace mixlo
