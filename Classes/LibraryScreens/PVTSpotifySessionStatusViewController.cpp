// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTSpotifySessionStatusViewController.h"

#include "Classes/LibraryScreens/PVMediaLibrarySourceSwitchViewController.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSourceItem.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTSpotifySessionStatusViewController, ViewController) { builder.mainThreadOnly(); }

PVTSpotifySessionStatusViewController::PVTSpotifySessionStatusViewController() {
    navigationItem().setTitle(localizedString("Spotify"));
}

void PVTSpotifySessionStatusViewController::loadView() {
    auto root = make<View>(Rect{0, 0, 320, 568});
    root->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // Opaque: it covers the tabs.
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    root->setBackgroundColor(theme ? theme->backgroundColor() : Color::white(1));
    placeholder_ = make<PVMediaPlaceholderView>(root->bounds());
    placeholder_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // The source's own placeholder look goes over the session screen's.
    if (theme)
        for (const char* name : {"spotifySessionStatusPlaceholderViewStyles", "spotifyPlaceholderViewStyles"}) {
            const Value style = theme->styleNamed(name);
            if (style.kind() == Value::Kind::Dictionary) placeholder_->setStyles(style.dictionaryValue());
        }
    root->addSubview(placeholder_);
    loading_ = make<ActivityIndicator>();
    loading_->setColor(Color::white(0.5));
    loading_->setFrame({(root->bounds().size.width - ActivityIndicator::kSize) / 2,
                        (root->bounds().size.height - ActivityIndicator::kSize) / 2, ActivityIndicator::kSize,
                        ActivityIndicator::kSize});
    loading_->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin |
                                  AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
    root->addSubview(loading_);
    setView(root);
    updateViewForCurrentStatus();
}

void PVTSpotifySessionStatusViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    updateNavigationButtons();
}

void PVTSpotifySessionStatusViewController::traitCollectionDidChange(const TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    if (isViewLoaded()) updateNavigationButtons();
}

void PVTSpotifySessionStatusViewController::setStatus(std::int64_t status) {
    status_ = status;
    updateViewForCurrentStatus();
}

void PVTSpotifySessionStatusViewController::setDisplayMode(std::int32_t mode) {
    displayMode_ = mode;
    loginView().setDisplayMode(mode);
    if (isViewLoaded()) updateNavigationButtons();
}

PVTSpotifyLoginView& PVTSpotifySessionStatusViewController::loginView() {
    if (!loginView_) {
        loginView_ = make<PVTSpotifyLoginView>();
        loginView_->setDisplayMode(displayMode_);
        WeakRef<PVTSpotifySessionStatusViewController> weak(this);
        // Signing in is the container's: the action goes up the responder chain.
        loginView_->action1Button().addTarget(
            nullptr, [](Control& sender) { Application::shared().sendAction("login:", sender); },
            ControlEventTouchUpInside);
        loginView_->action2Button().addTarget(
            nullptr,
            [weak](Control&) {
                if (Ref<PVTSpotifySessionStatusViewController> self = weak.lock()) self->learnMore();
            },
            ControlEventTouchUpInside);
        loginView_->action3Button().addTarget(
            nullptr,
            [weak](Control&) {
                if (Ref<PVTSpotifySessionStatusViewController> self = weak.lock()) self->switchToiTunes();
            },
            ControlEventTouchUpInside);
        View* root = view();
        loginView_->setFrame(root->bounds());
        loginView_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        root->addSubview(loginView_);
    }
    return *loginView_;
}

void PVTSpotifySessionStatusViewController::showLoginView(bool show) { loginView().setHidden(!show); }

void PVTSpotifySessionStatusViewController::updateViewForCurrentStatus() {
    if (!isViewLoaded()) return;
    switch (status_) {
    case Offline:
        placeholder_->label().setText(localizedString("SpotifyOfflinePlaceholder"));
        placeholder_->subLabel().setText(localizedString("SpotifyOfflineDetailsPlaceholder"));
        placeholder_->imageView().setImage(Image::named("MediaLibrary.bundle/empty-no-internet"));
        placeholder_->actionButton().setTitle(localizedString("SpotifyOfflineActionPlaceholder"), ControlStateNormal);
        placeholder_->setHidden(false);
        placeholder_->setNeedsLayout();
        loading_->stopAnimating();
        showLoginView(false);
        break;
    case LoggedOut:
        showLoginView(true);
        placeholder_->setHidden(true);
        loading_->stopAnimating();
        break;
    case SigningIn:
        placeholder_->setHidden(true);
        showLoginView(false);
        loading_->startAnimating();
        break;
    default:
        break;
    }
}

void PVTSpotifySessionStatusViewController::learnMore() {
    NotificationCenter::defaultCenter().post(kPVSpotifyUserDidSelectLearnMoreNotification, this);
}

void PVTSpotifySessionStatusViewController::switchToiTunes() {
    if (library_) library_->setCurrentSource(PVMediaSourceTagiTunes, true, true);
}

bool PVTSpotifySessionStatusViewController::isInTabBarMoreViewController() {
    NavigationController* navigation = navigationController();
    return navigation && !navigation->viewControllers().empty() && navigation->viewControllers().front().get() != this;
}

void PVTSpotifySessionStatusViewController::updateNavigationButtons() {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    std::vector<Ref<View>> left;
    const TraitCollection traits = traitCollection();
    const bool phone = traits.userInterfaceIdiom != UserInterfaceIdiom::Pad;
    if (theme && (displayMode_ == 1 || (phone && !isInTabBarMoreViewController()))) {
        Ref<Button> cancel = theme->buttonWithTitle(localizedString("Cancel"));
        PVMediaLibraryController* library = library_;
        cancel->addTarget(
            nullptr,
            [library](Control&) {
                if (library) library->cancel();
            },
            ControlEventTouchUpInside);
        left.push_back(cancel);
    }
    if (Ref<Button> source = makeSourceButton(library_, traits)) left.push_back(source);
    navigationItem().setLeftItemViews(std::move(left));
    navigationItem().setRightItemViews({});
}

}  // namespace mixlo
