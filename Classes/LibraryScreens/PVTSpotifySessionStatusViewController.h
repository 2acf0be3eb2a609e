// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVMediaPlaceholderView.h"
#include "Classes/Widgets/Library/PVTSpotifyLoginView.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ViewController.h"

namespace mixlo {

inline constexpr const char* kPVSpotifyUserDidSelectLearnMoreNotification =
    "PVSpotifyUserDidSelectLearnMoreNotification";

// What covers the streaming source's tabs while nobody is signed in or the
// service cannot be reached: the offline placeholder (status 0, its button
// leads to the device music library), the login view (1) or a spinner while
// signing in (2). The container sets the status; the screen shows it and
// passes the user's choices on: sign in travels up the responder chain as
// "login:", Learn More is posted for the application to open its page, and
// the third button switches to the device library. Main thread.
class PVTSpotifySessionStatusViewController : public ViewController {
    MIXLO_OBJECT(PVTSpotifySessionStatusViewController)
public:
    enum Status : std::int64_t { Offline = 0, LoggedOut = 1, SigningIn = 2 };

    PVTSpotifySessionStatusViewController();

    // Not retained.
    void setLibrary(PVMediaLibraryController* library) { library_ = library; }
    PVMediaLibraryController* library() const { return library_; }

    std::int64_t status() const { return status_; }
    void setStatus(std::int64_t status);
    std::int32_t displayMode() const { return displayMode_; }
    void setDisplayMode(std::int32_t mode);

    PVTSpotifyLoginView& loginView();
    void showLoginView(bool show);
    PVMediaPlaceholderView& placeholderView() { return view(), *placeholder_; }
    ActivityIndicator& loadingView() { return view(), *loading_; }

    void learnMore();
    void switchToiTunes();
    // Cancel (full screen, or on a phone outside the More list) and the source button.
    void updateNavigationButtons();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    // The bar depends on the device, known once the screen is in a window.
    void traitCollectionDidChange(const TraitCollection& previous) override;

private:
    void updateViewForCurrentStatus();
    bool isInTabBarMoreViewController();

    PVMediaLibraryController* library_ = nullptr;
    std::int64_t status_ = Offline;
    std::int32_t displayMode_ = 0;
    Ref<PVMediaPlaceholderView> placeholder_;
    Ref<ActivityIndicator> loading_;
    Ref<PVTSpotifyLoginView> loginView_;
};

}  // namespace mixlo
